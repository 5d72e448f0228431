/*
 * Fills the marked runs of the flood map inside the filled bounds from the fill source. A
 * run_filler chooses one of three ways: colour bytes replaced, mask bytes set from luminance, or
 * colour scaled by the existing mask. A separate routine fills everything outside a rectangle.
 * Each prepares the source and saves for undo before it writes.
 */
#include "effects/fill/map_fillers.h"

#include "effects/effect_neighbours.h"
#include "effects/fill/fill_sources.h"
#include "effects/fill/flood_fill.h"
#include "effects/fill/rect_fillers.h"
#include "effects/run_memory.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"

namespace {

// One run of marked pixels: pixels holds the run as read (when the filler reads) and the
// source's pixels; the result is written back.
struct run_filler {
  bool reads;       // the run is read before it is filled
  bool mask_bytes;  // whole pixels are written, else the colour bytes alone
  void (*fill)(uint32_t* pixels, const uint32_t* source, int16_t n);
};

// The source has mask bytes 0, but this filler writes colour bytes only, so the image keeps its
// masks.
void colour_run(uint32_t* pixels, const uint32_t* source, int16_t n) { copy_longs(pixels, source, uint16_t(n)); }

void mask_run(uint32_t* pixels, const uint32_t* source, int16_t n) {
  for (int16_t i = 0; i < n; ++i)
    pixels[i] = (pixels[i] & pixel_colour_bits) | uint32_t(fill_mask_luminance(source[i])) << 24;
}

void scaled_by_mask_run(uint32_t* pixels, const uint32_t* source, int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    const uint32_t m = pixels[i] >> 24;
    // A full mask byte takes the source unchanged.
    if (m == 255) {
      pixels[i] = source[i];
      continue;
    }
    uint32_t scaled = 0;
    // Each channel becomes c * 257 * m >> 16: c 200 with m 128 gives 100. The result's mask byte
    // is 0, but only the colour bytes are written.
    for (int shift = 0; shift < 24; shift += 8) scaled |= ((((source[i] >> shift) & 255) * 257 * m) >> 16) << shift;
    pixels[i] = scaled;
  }
}

bool fill_marked_runs(const run_filler& filler) {
  fill_state_record& s = fill_state;
  const int16_t width = s.image->width;
  run_memory memory;
  uint32_t* pixels = memory.take<uint32_t>(width);
  uint32_t* source = memory.take<uint32_t>(width);
  // One check covers both takes; the source's ramp must also be ready before undo is saved.
  if (memory.short_of_memory() || !prepare_fill_source()) return false;
  // The undo covers the whole bounds, and covers only the mask when the filler writes mask bytes.
  if (!save_fill_for_undo(s.image, s.bounds, filler.mask_bytes, bucket_undo_name)) return false;
  tile_grid* grid = &s.image->image_grid;
  for (int16_t y = s.bounds.top; y < s.bounds.bottom; ++y) {
    const uint8_t* map_row = fill_map_row(y);
    for (int16_t x = s.bounds.left; x < s.bounds.right;) {
      if (!fill_map_test(map_row, x)) {
        ++x;
        continue;
      }
      int16_t end = x;
      while (end < s.bounds.right && fill_map_test(map_row, end)) ++end;
      const int16_t n = int16_t(end - x);
      // Fillers that do not read get the old contents of the buffer, which they overwrite.
      if (filler.reads) read_pixel_row(grid, y, x, n, pixels);
      make_fill_source_row(source, x, y, n);
      filler.fill(pixels, source, n);
      if (filler.mask_bytes) write_pixel_row(grid, y, x, n, pixels);
      else write_pixel_row_rgb(grid, y, x, n, pixels);
      x = end;
    }
  }
  return true;
}

}  // namespace

bool fill_marked_pixels() { return fill_marked_runs({false, false, colour_run}); }

bool fill_marked_mask() {
  if (!fill_marked_runs({true, true, mask_run})) return false;
  // Only the mask filler reports a mask change, over the filled bounds.
  effect_hooks.mask_changed(fill_state.image, fill_state.bounds);
  return true;
}

bool fill_marked_by_mask() { return fill_marked_runs({true, false, scaled_by_mask_run}); }

bool fill_outside_rect(const Rect& rect) {
  image_record* image = fill_state.image;
  const int16_t width = image->width;
  run_memory memory;
  uint32_t* row = memory.take<uint32_t>(width);
  if (memory.short_of_memory() || !prepare_fill_source()) return false;
  // Saves the whole image, since everything but the rectangle changes.
  if (!save_fill_for_undo(image, {0, 0, image->height, width}, false, bucket_undo_name)) return false;
  // A uniform source is made once, as row 0 from column 0, and reused for every row.
  if (fill_source_uniform()) make_fill_source_row(row, 0, 0, width);
  for (int16_t y = 0; y < image->height; ++y) {
    if (!fill_source_uniform()) make_fill_source_row(row, 0, y, width);
    // Rows above or below the rectangle are filled across their whole width.
    if (y < rect.top || y >= rect.bottom) {
      write_pixel_row_rgb(&image->image_grid, y, 0, width, row);
      continue;
    }
    if (rect.left > 0) write_pixel_row_rgb(&image->image_grid, y, 0, rect.left, row);
    // Starting at row + rect.right keeps each source pixel under its own column.
    if (rect.right < width) write_pixel_row_rgb(&image->image_grid, y, rect.right, int16_t(width - rect.right), row + rect.right);
  }
  return true;
}
