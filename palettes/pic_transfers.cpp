// The Clobber family: rectangle transfers between pics with their bounds checks. Each
// operation chooses its per-pixel step once; the row loops do not branch on the mode.
#include <algorithm>
#include <cstring>

#include "palettes/pics.h"
#include "shell/messages.h"

namespace {

int32_t rows_of(const Rect& header) { return header.bottom - header.top; }
int32_t cols_of(const Rect& header) { return header.right - header.left; }

// The rectangle must lie within (0, 0, rows, cols). Inverted rectangles pass this test and are
// caught by transfer_allowed.
bool fits(Handle pic, const Rect& r) {
  Rect header;
  get_pic_rect(pic, &header);
  return r.top >= 0 && r.left >= 0 && r.bottom <= rows_of(header) && r.right <= cols_of(header);
}

// The three checks in order; false (after the message) when nothing may be copied.
bool transfer_allowed(Handle source, const Rect& sr, Handle dest, const Rect& dr) {
  if (!fits(source, sr)) {
    debug_message("Clobber source");
    return false;
  }
  if (!fits(dest, dr)) {
    debug_message("Clobber dest");
    return false;
  }
  if (sr.bottom - sr.top != dr.bottom - dr.top || sr.right - sr.left != dr.right - dr.left) {
    debug_message("Clobber mismatch");
    return false;
  }
  // An empty or inverted rectangle that passed the checks returns false without a message.
  return sr.bottom > sr.top && sr.right > sr.left;  // an inverted rectangle copies nothing
}

template <class Pixel>
Pixel* pixel_at(Handle pic, int32_t row, int32_t col) {
  Rect header;
  get_pic_rect(pic, &header);
  // The offset is row times the pic's own column count plus col. For example, with 100 columns,
  // row 2 col 3 is 203 pixels past the header.
  return reinterpret_cast<Pixel*>(*pic + pic_header_size) + Size(row) * cols_of(header) + col;
}

// Runs row_step(source row, destination row, width) over the rectangles, top row first.
template <class SourcePixel, class DestPixel, class RowStep>
void transfer(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect, RowStep row_step) {
  // The rectangles are copied before the checks, and every later step uses these copies.
  const Rect sr = *source_rect, dr = *dest_rect;
  if (!transfer_allowed(source, sr, dest, dr)) return;
  Rect source_header, dest_header;
  get_pic_rect(source, &source_header);
  get_pic_rect(dest, &dest_header);
  const SourcePixel* s = pixel_at<SourcePixel>(source, sr.top, sr.left);
  DestPixel* d = pixel_at<DestPixel>(dest, dr.top, dr.left);
  const int32_t width = sr.right - sr.left;
  for (int32_t row = sr.top; row < sr.bottom; ++row) {
    row_step(s, d, width);
    // Each pointer steps by its own pic's row length; the rectangles have equal sizes, but the two
    // pics may not.
    s += cols_of(source_header);
    d += cols_of(dest_header);
  }
}

// Each pixel through pixel_step(source, destination) -> destination.
template <class PixelStep>
void transfer_pixels(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect, PixelStep pixel_step) {
  transfer<uint32_t, uint32_t>(source, source_rect, dest, dest_rect,
                               [&](const uint32_t* s, uint32_t* d, int32_t width) {
                                 for (int32_t i = 0; i < width; ++i) d[i] = pixel_step(s[i], d[i]);
                               });
}

// Limits a fraction to 0..65536, so weights cannot overshoot either colour.
int32_t clamp_fraction(int32_t f) { return std::clamp(f, 0, 65536); }

int32_t channel(uint32_t pixel, int shift) { return int32_t((pixel >> shift) & 0xFF); }

// d moved towards s by w / 32768 in each colour channel, rounded; 32768 gives s; mask byte 0.
uint32_t blend(uint32_t d, uint32_t s, int32_t w) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t dc = channel(d, shift);
    // Adding 16384 before the shift rounds to nearest. For example, dc 0, s 255 and w 16384 give
    // (255*16384 + 16384) >> 15 = 128; w 32768 gives exactly 255. Bits 24-31 are never set, so the
    // mask byte comes out 0.
    result |= uint32_t(dc + (((channel(s, shift) - dc) * w + 16384) >> 15)) << shift;
  }
  return result;
}

// The weight of a source pixel whose mask byte is m (not 0, not 255): 128 .. 32639.
int32_t mask_weight(uint32_t m) { return int32_t(((255 - m) * 257) >> 1); }

}  // namespace

void clobber_pic(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect) {
  transfer<uint32_t, uint32_t>(source, source_rect, dest, dest_rect, [](const uint32_t* s, uint32_t* d, int32_t width) {
    std::memmove(d, s, size_t(width) * 4);
  });
}

void clobber_pic8(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect) {
  transfer<uint8_t, uint8_t>(source, source_rect, dest, dest_rect, [](const uint8_t* s, uint8_t* d, int32_t width) {
    std::memmove(d, s, size_t(width));
  });
}

void clobber_pic_blend(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect, int32_t weight) {
  // Halving maps 65536 to 32768, the full source. Weight 0 keeps the destination's colours, but
  // its mask byte still becomes 0.
  const int32_t w = clamp_fraction(weight) >> 1;
  transfer_pixels(source, source_rect, dest, dest_rect, [w](uint32_t s, uint32_t d) { return blend(d, s, w); });
}

void clobber_pic_masked(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect) {
  transfer_pixels(source, source_rect, dest, dest_rect, [](uint32_t s, uint32_t d) {
    // Mask 0 copies the source pixel whole, mask byte included. Mask 255 leaves the destination
    // untouched. A partial mask blends, and the result's mask byte is 0.
    const uint32_t m = s >> 24;
    if (m == 0) return s;
    if (m == 255) return d;
    return blend(d, s, mask_weight(m));
  });
}

void clobber_pic_masked_opacity(Handle source, const Rect* source_rect, Handle dest, const Rect* dest_rect,
                                int32_t opacity) {
  const int64_t o = clamp_fraction(opacity);
  transfer_pixels(source, source_rect, dest, dest_rect, [o](uint32_t s, uint32_t d) {
    const uint32_t m = s >> 24;
    // Mask 0 is not special-cased here: at opacity 65536 its weight is (32767*65536) >> 16 =
    // 32767, one short of a full copy; at opacity 32768 it is 16383.
    if (m == 255) return d;
    return blend(d, s, int32_t((int64_t(mask_weight(m)) * o) >> 16));
  });
}

void clobber_shade(Handle shadow, const Rect* shadow_rect, Handle dest, const Rect* dest_rect, int32_t strength) {
  const int64_t k_strength = clamp_fraction(strength);
  transfer<uint8_t, uint32_t>(shadow, shadow_rect, dest, dest_rect,
                              [k_strength](const uint8_t* s, uint32_t* d, int32_t width) {
                                for (int32_t i = 0; i < width; ++i) {
                                  const int32_t b = s[i];
                                  if (b == 255) continue;
                                  // For example, b 0 at strength 65536 gives k = 32767 - 32767 =
                                  // 0, which is black; strength 0 gives k 32767, and 255*32767 +
                                  // 16384 >> 15 stays 255. Shaded pixels end with mask byte 0.
                                  const int32_t k = int32_t(32767 - ((((65535 - 257 * b) >> 1) * k_strength) >> 16));
                                  uint32_t result = 0;
                                  for (int shift = 0; shift < 24; shift += 8)
                                    result |= uint32_t((channel(d[i], shift) * k + 16384) >> 15) << shift;
                                  d[i] = result;
                                }
                              });
}

void clobber_fill(Handle pic, const Rect* rect, uint32_t value) {
  const Rect r = *rect;
  // Only the destination check applies, reported as "Clobber dest". An empty or inverted rectangle
  // then returns silently.
  if (!fits(pic, r)) {
    debug_message("Clobber dest");
    return;
  }
  if (r.bottom <= r.top || r.right <= r.left) return;
  for (int32_t row = r.top; row < r.bottom; ++row) {
    uint32_t* d = pixel_at<uint32_t>(pic, row, r.left);
    // The value is written whole, so the mask byte is replaced too.
    std::fill(d, d + (r.right - r.left), value);
  }
}
