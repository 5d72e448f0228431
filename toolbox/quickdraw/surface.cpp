/*
 * Describes the pixels behind a PixMap, a BitMap or a port as a surface, and converts between
 * packed colours and pixel values. surface_of_port and surface_of_bits read the flag bits of the
 * record and pass whatever holds a PixMap on to surface_of_pixmap, which alone accepts depths 1, 8
 * and 32. Indexed surfaces get their colours from surface_palette_of, and a colour is matched to
 * the palette entry with the smallest weighted distance. nearest_index_cache keeps those answers
 * per slot so that converting many pixels does not search the palette for each one.
 */
#include "toolbox/quickdraw/surface.h"

#include <algorithm>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/screen.h"

bool surface_of_pixmap(const PixMap& pm, surface* out) {
  if (!pm.baseAddr) return false;
  // Any other depth fails here, so callers skip drawing rather than guess a pixel layout.
  if (pm.pixelSize != 1 && pm.pixelSize != 8 && pm.pixelSize != 32) return false;
  *out = {reinterpret_cast<uint8_t*>(pm.baseAddr), uint16_t(pm.rowBytes) & row_bytes_mask, pm.bounds,
          pm.pixelSize, pm.pmTable, reinterpret_cast<uint32_t*>(pm.baseAddr) == the_screen().pixels};
  return true;
}

bool surface_of_bits(const BitMap* bits, surface* out) {
  if (!bits) return false;
  uint16_t flags = uint16_t(bits->rowBytes) & cport_flag;
  // With all of cport_flag's bits set, baseAddr holds a PixMapHandle; with exactly pixmap_flag's
  // bits, the record is itself a PixMap; otherwise it is a plain 1-bit BitMap.
  if (flags == cport_flag) {
    auto pm = reinterpret_cast<PixMapHandle>(bits->baseAddr);
    return pm && *pm && surface_of_pixmap(**pm, out);
  }
  if (flags == pixmap_flag) return surface_of_pixmap(*reinterpret_cast<const PixMap*>(bits), out);
  if (!bits->baseAddr) return false;
  *out = {reinterpret_cast<uint8_t*>(bits->baseAddr), uint16_t(bits->rowBytes) & row_bytes_mask, bits->bounds, 1,
          nullptr, false};
  return true;
}

bool surface_of_port(GrafPtr port, surface* out) {
  if (!port) return false;
  // A colour port keeps the flag in portVersion, and both the handle and its master pointer are
  // checked before the PixMap is read.
  if ((uint16_t(port->portVersion) & cport_flag) == cport_flag)
    return port->portPixMap && *port->portPixMap && surface_of_pixmap(**port->portPixMap, out);
  return surface_of_bits(&port->portBits, out);
}

void surface_palette_of(const surface& s, surface_palette* out) {
  // Entries a palette does not fill read as 0.
  std::fill(out->colour, out->colour + 256, 0u);
  if (s.depth == 1) {  // bit 0 white, bit 1 black
    out->count = 2;
    out->colour[0] = 0xFFFFFF;
    return;
  }
  out->count = 256;
  if (!s.table || !*s.table) {  // an 8-bit map without a table: greys from white down to black
    // Index 0 gives 0xFFFFFF and index 255 gives 0, so 8-bit indexes without a table run from
    // white to black.
    for (uint32_t i = 0; i < 256; ++i) out->colour[i] = (255 - i) * 0x010101;
    return;
  }
  // Entries past the table's handle are not read, whatever ctSize claims.
  const ColorTable& table = **s.table;
  // This is the number of whole ColorSpecs the handle holds after the header; a handle holding 16
  // entries gives 16.
  Size held = (GetHandleSize(reinterpret_cast<Handle>(s.table)) - Size(offsetof(ColorTable, ctTable))) /
              Size(sizeof(ColorSpec));
  // ctSize counts entries minus one. With ctSize 255 but 16 entries held, 16 are read; the clamp
  // also keeps a negative or oversized count within 0 to 256.
  int entries = std::clamp<int>(int(std::min<Size>(table.ctSize + 1, held)), 0, 256);
  for (int i = 0; i < entries; ++i) out->colour[i] = rgb_to_packed(table.ctTable[i].rgb);
}

namespace {
// Squared channel differences weighted 3, 4 and 2; the largest, 255² × 9 = 585225, fits easily.
uint32_t distance(uint32_t a, uint32_t b) {
  int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
  int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
  int db = int(a & 0xFF) - int(b & 0xFF);
  return uint32_t(dr * dr * 3 + dg * dg * 4 + db * db * 2);
}

// The first of several equally near entries wins, an exact match ends the search early, and an
// empty palette gives index 0.
uint32_t nearest(const surface_palette& palette, uint32_t packed) {
  uint32_t best = 0, best_distance = UINT32_MAX;
  for (int i = 0; i < palette.count; ++i) {
    uint32_t d = distance(palette.colour[i], packed);
    if (d < best_distance) {
      best_distance = d;
      best = uint32_t(i);
      if (d == 0) break;
    }
  }
  return best;
}
}  // namespace

nearest_index_cache::nearest_index_cache(const surface_palette* p) : palette(p) {
  // No colour masked to 24 bits equals UINT32_MAX, so every slot starts out as a miss.
  std::fill(key, key + 4096, UINT32_MAX);
}

uint32_t nearest_index_cache::find(uint32_t packed) {
  packed &= 0xFFFFFF;
  // The two 12-bit halves are folded together: 0xFFFFFF ^ 0xFFF = 0xFFF000, whose low 12 bits put
  // white in slot 0. Colours that share a slot replace each other.
  uint32_t slot = (packed ^ (packed >> 12)) & 4095;
  if (key[slot] != packed) {
    key[slot] = packed;
    index[slot] = uint8_t(nearest(*palette, packed));
  }
  return index[slot];
}

// Direct pixels are the colour itself; otherwise the palette is rebuilt on each call, which is why
// bulk conversion uses the cache.
uint32_t surface_pixel_for(const surface& s, uint32_t packed) {
  if (s.depth == 32) return packed & 0xFFFFFF;
  surface_palette palette;
  surface_palette_of(s, &palette);
  return nearest(palette, packed & 0xFFFFFF);
}

uint32_t surface_colour_of(const surface& s, uint32_t pixel) {
  if (s.depth == 32) return pixel & 0xFFFFFF;
  surface_palette palette;
  surface_palette_of(s, &palette);
  // On a 1-bit surface, pixel 1 reads colour[1], the 0 left by the clearing.
  return palette.colour[pixel & 0xFF];
}

uint32_t surface_invert_mask(const surface& s) {
  return s.depth == 32 ? 0xFFFFFFu : s.depth == 8 ? 0xFFu : 1u;
}
