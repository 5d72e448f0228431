/*
 * Keeps one captured dab in the global captured_dab: 8-bit coverage plus its width and height. A
 * dab can be taken from an image rectangle's darkness, read from or written to a "PPIC" resource,
 * and sampled bilinearly. install_captured_dab registers the capture menu command and sets the
 * brush_services hooks through which the dab-table build asks whether a dab exists, its size, and
 * its samples. Capturing also switches the pen's dab kind to captured.
 */
#include "brush/captured_dab.h"

#include <algorithm>
#include <cstring>

#include "brush/brush_library.h"
#include "brush/brush_preview.h"
#include "brush/brush_services.h"
#include "brush/brush_settings.h"
#include "floaters/selection_state.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/menu_command_registry.h"
#include "shell/resource_ids.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

captured_dab_record captured_dab = {};

namespace {

// Any bits above the low 24 are ignored. White gives 0 and black gives 255; (30, 60, 90) sums to
// 180, with a mean of 60, giving 195.
uint8_t darkness(uint32_t pixel) {
  const int sum = int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
  return uint8_t(255 - sum / 3);
}

// The bytes are read most significant first, whatever the host byte order.
int16_t big_endian_16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }

bool captured_dab_present() { return captured_dab.coverage != nullptr; }

void captured_dab_dimensions(int16_t* width, int16_t* height) {
  *width = captured_dab.width;
  *height = captured_dab.height;
}

// Clamps a 16.16 position less half a pixel into the dab's pixels: 0 up to just below the last.
Fixed clamp_position(Fixed v, int16_t extent) {
  // The upper limit is just below the last pixel, so the column stays at most extent - 2 and the
  // fraction can still reach the last pixel. For extent 4 the limit is 196607; for extent 1 it is
  // 0.
  const Fixed last = extent > 1 ? Fixed(extent - 1) * 65536 - 1 : 0;
  // Subtracting half a pixel puts pixel centres on whole numbers. Position 1.5 (0x18000) becomes
  // 1.0, column 1, with fraction 0.
  return std::clamp<Fixed>(v - 0x8000, 0, last);
}

}  // namespace

void free_captured_dab() {
  if (captured_dab.coverage) DisposeHandle(captured_dab.coverage);
  captured_dab = {};
}

bool capture_dab_rect(tile_grid* canvas, const Rect& rect) {
  const int16_t height = int16_t(rect.bottom - rect.top), width = int16_t(rect.right - rect.left);
  // An empty or inverted rectangle returns false and leaves the old dab in place.
  if (height < 1 || width < 1) return false;
  const Size bytes = Size(width) * height;
  // The new dab is made whole before the old one goes, so running out of memory keeps it.
  ensure_memory(bytes);
  Handle coverage = NewHandle(bytes);
  if (!coverage) return false;
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
  // On each failure, whatever was already allocated is released and nothing else changes.
  if (!row) {
    DisposeHandle(coverage);
    return false;
  }
  auto* out = reinterpret_cast<uint8_t*>(*coverage);
  for (int16_t r = 0; r < height; ++r) {
    read_pixel_row(canvas, int16_t(rect.top + r), rect.left, width, row);
    // Coverage is stored row-major at r * width + i.
    for (int16_t i = 0; i < width; ++i) out[ptrdiff_t(r) * width + i] = darkness(row[i]);
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  // The old dab is freed only after the new one is complete.
  free_captured_dab();
  captured_dab = {coverage, width, height};

  // The one-pixel, captured and point-pattern kinds are cleared before captured is set, so only
  // captured remains among the three.
  current_pen.dab_flags = uint16_t((current_pen.dab_flags & ~(dab_one_pixel | dab_captured | dab_point_pattern)) |
                                  dab_captured);
  saved_pen.dab_flags = uint16_t(saved_pen.dab_flags & ~dab_captured);
  // The preview shows the captured dab itself.
  preview_shows_dab = 1;
  brush_library_neighbours.refresh_brush_preview();
  brush_settings_changed();
  return true;
}

void capture_dab() {
  image_record* document = current_document;
  uint8_t marquee = 0, floating = 0;
  // Nothing happens when the selection state cannot be read, when there is no marquee, or when
  // something floats.
  if (document == nullptr || !selection_state_of(document, &marquee, &floating) || !marquee || floating) return;
  capture_dab_rect(&document->image_grid, document->header.bounds);
}

void load_captured_dab(short library_file, short id) {
  const short current = CurResFile();
  // The library file is current only for Get1Resource. The caller's resource file is restored
  // before any return, including when the resource is missing.
  UseResFile(library_file);
  Handle resource = Get1Resource(captured_dab_type, id);
  UseResFile(current);
  if (!resource) return;
  const Size size = GetHandleSize(resource);
  const auto* bytes = reinterpret_cast<const uint8_t*>(*resource);
  if (size >= captured_dab_header_bytes) {
    // Height is at byte 0 and width at byte 2. The rest of the 20-byte header is not read, and the
    // pixels follow it.
    const int16_t height = big_endian_16(bytes), width = big_endian_16(bytes + 2);
    // Negative dimensions count as 0, which gives a count of 0 and no captured dab.
    const Size count = Size(std::max<int16_t>(width, 0)) * std::max<int16_t>(height, 0);
    // A size that the data does not hold is a damaged resource: no captured dab.
    if (count > 0 && size >= captured_dab_header_bytes + count) {
      // Width and height are set before the allocation. If NewHandle fails, the coverage stays
      // null, so captured_dab_present reports no dab.
      captured_dab = {nullptr, width, height};
      if (Handle coverage = NewHandle(count)) {
        std::memcpy(*coverage, bytes + captured_dab_header_bytes, size_t(count));
        captured_dab.coverage = coverage;
      }
    }
  }
  // The resource is unlocked but not released.
  HUnlock(resource);
}

Handle make_captured_dab_resource() {
  const Size count = Size(captured_dab.width) * captured_dab.height;
  // NewHandleClear zeroes the unused header bytes 4 to 19, and also the pixels when there is no
  // coverage.
  Handle resource = NewHandleClear(captured_dab_header_bytes + count);
  if (!resource) return nullptr;
  auto* bytes = reinterpret_cast<uint8_t*>(*resource);
  // Height is written before width, both big-endian, matching load_captured_dab.
  bytes[0] = uint8_t(uint16_t(captured_dab.height) >> 8);
  bytes[1] = uint8_t(captured_dab.height);
  bytes[2] = uint8_t(uint16_t(captured_dab.width) >> 8);
  bytes[3] = uint8_t(captured_dab.width);
  if (captured_dab.coverage)
    std::memcpy(bytes + captured_dab_header_bytes, *captured_dab.coverage, size_t(count));
  return resource;
}

uint8_t sample_captured_dab(Fixed x, Fixed y) {
  const int16_t w = captured_dab.width, h = captured_dab.height;
  if (!captured_dab.coverage || w < 1 || h < 1) return 0;
  const Fixed xs = clamp_position(x, w), ys = clamp_position(y, h);
  // The 16-bit fraction is halved to 15 bits to match the shift by 15 below. Position x = 2.0
  // becomes 0x18000: column 1, fx = 0x4000 (one half).
  const int32_t fx = (xs & 0xFFFF) >> 1, fy = (ys & 0xFFFF) >> 1;
  const int column = xs >> 16, row = ys >> 16;
  // A dab one pixel wide or high has no next column or row: the same pixel stands in.
  const int next_column = std::min(column + 1, w - 1), next_row = std::min(row + 1, h - 1);
  const auto* c = reinterpret_cast<const uint8_t*>(*captured_dab.coverage);
  const int32_t p00 = c[row * w + column], p01 = c[row * w + next_column];
  const int32_t p10 = c[next_row * w + column], p11 = c[next_row * w + next_column];
  const int32_t left = p00 + ((p10 - p00) * fy >> 15);
  const int32_t right = p01 + ((p11 - p01) * fy >> 15);
  // With p00 = 100, p01 = 200 and fx one half, the result is 100 + (100 * 16384 >> 15) = 150.
  // Interpolation keeps the result within 0 to 255.
  return uint8_t(left + ((right - left) * fx >> 15));
}

namespace {
void capture_dab_command(int16_t, EventModifiers) { capture_dab(); }
constexpr menu_command_entry commands[] = {{brushes_menu, 2, 2, has_current_document, capture_dab_command}};
}  // namespace

void install_captured_dab() {
  register_menu_commands(commands);
  // These hooks are how the dab-table build reaches the captured dab.
  brush_services.captured_dab_exists = captured_dab_present;
  brush_services.captured_dab_size = captured_dab_dimensions;
  brush_services.sample_captured_dab = sample_captured_dab;
}
