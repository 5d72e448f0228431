/*
 * Applies the Surface Texture relief to an area row by row. Heights come from relief_height_row,
 * or from a whole-area grid that is filled and box-smoothed first when smoothing is set. Each row
 * is paired with the row above and with its right-hand column to form a gradient. A first pass
 * averages gradient lengths to set the gain, unless a slope is supplied. A second pass shades each
 * gradient through emap_shade_pixel and writes the row to the image or the preview. The emap table
 * must already be built.
 */
#include "effects/surface_texture/relief_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/box_filter_line.h"
#include "effects/clone_source_rows.h"
#include "effects/effect_sources.h"
#include "effects/run_memory.h"
#include "floaters/mask_row_blends.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/paper.h"
#include "shell/messages.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_list = 1;
constexpr int16_t measuring_message = 94, shading_message = 95, smoothing_message = 101;
constexpr float least_slope = 1e-10f;
constexpr int16_t message_no_memory = 11;

void begin_message(int16_t item) {
  Str255 text;
  GetIndString(text, message_list, item);
  begin_progress(text);
}

// Where the heights of a row come from: the source read with the row, or the smoothed grid.
struct height_rows {
  const relief_run& run;
  int16_t width;
  uint32_t* pixels;     // width + 1
  uint32_t* clone_row;  // width + 1
  const int32_t* smoothed;  // width x rows, or none

  // Fills width + 1 heights so that every pixel has a right neighbour.
  void heights(int16_t row, int16_t* out) const {
    if (smoothed == nullptr) {
      relief_height_row(run.image, row, run.area.left, int16_t(width + 1), run.source, out, run.invert, pixels,
                        clone_row);
      return;
    }
    const int16_t rows = int16_t(run.area.bottom - run.area.top);
    const bool wrap = run.image->wrap_on != 0;
    int32_t r = row - run.area.top;
    // Only the row above the area is asked for out of range. It wraps to the last smoothed row or
    // clamps to the first.
    if (r < 0) r = wrap ? rows - 1 : 0;
    const int32_t* line = smoothed + r * width;
    for (int16_t x = 0; x < width; ++x) out[x] = int16_t(line[x]);
    // The extra column repeats the first column when wrapping, otherwise the last.
    out[width] = wrap ? out[0] : out[width - 1];
  }
  // Without a smoothed grid, relief_height_row has already read these pixels into the same buffer
  // while computing the heights, so only the smoothed case reads them here.
  void read_pixels(int16_t row) const {
    if (smoothed != nullptr) read_pixel_row(&run.image->image_grid, row, run.area.left, width, pixels);
  }
};

bool measure(const height_rows& rows, int16_t* heights, int16_t* above, float* slope) {
  const relief_run& run = rows.run;
  const int16_t count = int16_t(run.area.bottom - run.area.top);
  if (!run.preview) begin_message(measuring_message);
  // Starts with the row above the area as above. Swapping the two buffers then makes each row the
  // next row's above without reading it twice.
  rows.heights(int16_t(run.area.top - 1), above);
  float total = 0;
  for (int16_t y = run.area.top; y < run.area.bottom; ++y) {
    rows.heights(y, heights);
    total += relief_slope_sum(heights, above, rows.width);
    std::swap(heights, above);
    // Progress is a 16-bit fraction: row 50 of 200 reports 16384.
    if (!run.preview && update_progress(uint16_t(int32_t(y - run.area.top) * 65536 / count))) {
      end_progress();
      return false;
    }
  }
  if (!run.preview) end_progress();
  const float average = total / float(int32_t(count) * rows.width);
  *slope = average == 0 ? least_slope : average;
  return true;
}

bool shade(const height_rows& rows, int16_t* heights, int16_t* above, uint32_t* copy, float gain) {
  const relief_run& run = rows.run;
  const int16_t count = int16_t(run.area.bottom - run.area.top), width = rows.width;
  uint32_t* destination = run.preview ? preview_source_row() : nullptr;
  if (!run.preview) begin_message(shading_message);
  rows.heights(int16_t(run.area.top - 1), above);
  for (int16_t y = run.area.top; y < run.area.bottom; ++y) {
    rows.heights(y, heights);
    rows.read_pixels(y);
    // Through a mask, the shading goes into a copy that is blended back by each pixel's alpha, so
    // unmasked pixels stay unchanged.
    if (run.through_mask) {
      copy_longs(copy, rows.pixels, uint16_t(width));
      shade_relief_row(gain, heights, above, copy, width, run.amounts);
      blend_row_by_alpha(rows.pixels, copy, width, true);
    } else {
      shade_relief_row(gain, heights, above, rows.pixels, width, run.amounts);
    }
    std::swap(heights, above);
    if (run.preview) {
      copy_longs(destination, rows.pixels, uint16_t(width));
      // Preview rows are packed one after another with the padding that pad_preview_row reports.
      destination += pad_preview_row(destination, width);
      continue;
    }
    write_pixel_row(&run.image->image_grid, y, run.area.left, width, rows.pixels);
    if (update_progress(uint16_t(int32_t(y - run.area.top) * 65536 / count))) {
      end_progress();
      return false;
    }
  }
  if (run.preview) fill_preview_source(destination, count);
  else end_progress();
  return true;
}

// The heights of the area, each x 64, smoothed; false when cancelled.
bool fill_smoothed(const relief_run& run, int32_t* values, int16_t width, uint32_t* pixels, uint32_t* clone_row,
                   int16_t* heights) {
  const int16_t count = int16_t(run.area.bottom - run.area.top);
  if (!run.preview) begin_message(measuring_message);
  for (int16_t y = run.area.top; y < run.area.bottom; ++y) {
    relief_height_row(run.image, y, run.area.left, width, run.source, heights, run.invert, pixels, clone_row);
    int32_t* line = values + int32_t(y - run.area.top) * width;
    // Heights are scaled by 64 so smoothing keeps fractions that whole steps would lose.
    for (int16_t x = 0; x < width; ++x) line[x] = heights[x] * 64;
    if (!run.preview && update_progress(uint16_t(int32_t(y - run.area.top) * 65536 / count))) {
      end_progress();
      return false;
    }
  }
  if (!run.preview) end_progress();
  // Smoothing wraps only when the area is the whole image and wrapping is on, since a part of the
  // image has no opposite edge.
  const bool whole = run.area.left == 0 && run.area.top == 0 && run.area.right == run.image->width &&
                     run.area.bottom == run.image->height;
  if (!run.preview) begin_message(smoothing_message);
  if (!smooth_heights(values, width, count, run.smoothing, whole && run.image->wrap_on))
    report_error(message_no_memory);  // the relief goes on unsmoothed
  if (!run.preview) end_progress();
  return true;
}

}  // namespace

// Reads count pixels from left. Columns past the image edge take column 0 when wrapping, else the
// last pixel read, or 0 when none was read. With left = width - 3 and count 4, the fourth pixel is
// that edge value. Row -1 becomes the last row or row 0.
void relief_height_row(image_record* image, int16_t row, int16_t left, int16_t count, relief_source source,
                       int16_t* heights, bool invert, uint32_t* pixels, uint32_t* clone_row) {
  const bool wrap = image->wrap_on != 0;
  if (row < 0) row = wrap ? int16_t(image->height - 1) : 0;
  const int16_t inside = int16_t(std::clamp<int32_t>(image->width - left, 0, count));
  if (inside > 0) read_pixel_row(&image->image_grid, row, left, inside, pixels);
  for (int16_t x = inside; x < count; ++x) {
    uint32_t edge = 0;
    if (wrap) read_pixel_row(&image->image_grid, row, 0, 1, &edge);
    else edge = inside > 0 ? pixels[inside - 1] : 0;
    pixels[x] = edge;
  }
  switch (source) {
    case relief_source::paper_grain: {
      // Paper grain is read into the clone row's memory as bytes. Inverting gives heights from
      // -255 to 0, and since only differences are used, the relief is reversed.
      auto* grain = reinterpret_cast<uint8_t*>(clone_row);
      paper_grain_row(row, left, count, grain);
      for (int16_t x = 0; x < count; ++x) heights[x] = int16_t(invert ? grain[x] - 255 : 255 - grain[x]);
      return;
    }
    case relief_source::mask:
      for (int16_t x = 0; x < count; ++x) {
        // The mask is the pixel's top byte.
        const int16_t m = int16_t(pixels[x] >> 24);
        heights[x] = int16_t(invert ? 255 - m : m);
      }
      return;
    case relief_source::clone_luminance:
      fetch_source_row(row, left, count, clone_row);
      for (int16_t x = 0; x < count; ++x) {
        const int16_t l = pixel_luminance(clone_row[x]);
        heights[x] = int16_t(invert ? 255 - l : l);
      }
      return;
    case relief_source::image_luminance:
    default:
      for (int16_t x = 0; x < count; ++x) {
        const int16_t l = pixel_luminance(pixels[x]);
        heights[x] = int16_t(invert ? 255 - l : l);
      }
      return;
  }
}

// Adds the length of each pixel's gradient, using its right neighbour and the pixel above:
// differences of 3 and 4 add 5.
float relief_slope_sum(const int16_t* heights, const int16_t* above, int16_t width) {
  float sum = 0;
  for (int16_t x = 0; x < width; ++x) {
    const int32_t dx = heights[x + 1] - heights[x], dy = above[x] - heights[x];
    sum += std::sqrt(float(dx * dx + dy * dy));
  }
  return sum;
}

void shade_relief_row(float gain, const int16_t* heights, const int16_t* above, uint32_t* pixels, int16_t width,
                      const surface_amounts& amounts) {
  for (int16_t x = 0; x < width; ++x) {
    // Divides the gradient by the length of (gx, gy, 1) to get the normal's x and y in 4.12. A
    // flat pixel gives (0, 0), the table centre; gx = 1, gy = 0 gives x = 2896.
    const float gx = float(heights[x + 1] - heights[x]) * gain, gy = float(above[x] - heights[x]) * gain;
    const float s = 4096.0f / std::sqrt(gx * gx + gy * gy + 1.0f);
    const uint32_t p = pixels[x];
    // Channel bytes times 16 become 4.12 colours; the pixel's alpha byte is kept.
    const int16_t colour[3] = {int16_t(((p >> 16) & 255) * 16), int16_t(((p >> 8) & 255) * 16), int16_t((p & 255) * 16)};
    pixels[x] = (p & 0xFF000000u) | emap_shade_pixel(int16_t(s * gx), int16_t(s * gy), amounts, colour);
  }
}

// Smooths in place with box passes, rows and then columns, repeated passes times. Columns are
// gathered into line so the same filter serves both directions. It returns false only when buffers
// are short, leaving values untouched, and returns true with no change when the half width is zero
// or the grid is empty.
bool smooth_heights(int32_t* values, int16_t width, int16_t rows, Fixed smoothing, bool wrap) {
  if (width <= 0 || rows <= 0) return true;
  const box_passes passes = box_passes_of(smoothing);
  const int32_t k = passes.half_width;
  if (k <= 0) return true;
  run_memory memory;
  // Both buffers are sized for the longer of a row or a column.
  int32_t* line = memory.take<int32_t>(std::max(width, rows));
  int32_t* scratch = memory.take<int32_t>(std::max(width, rows));
  if (memory.short_of_memory()) return false;
  for (int round = 0; round < passes.passes; ++round) {
    for (int32_t y = 0; y < rows; ++y) box_filter_line(values + y * width, scratch, width, k, wrap);
    for (int32_t x = 0; x < width; ++x) {
      for (int32_t y = 0; y < rows; ++y) line[y] = values[y * width + x];
      box_filter_line(line, scratch, rows, k, wrap);
      for (int32_t y = 0; y < rows; ++y) values[y * width + x] = line[y];
    }
  }
  return true;
}

relief_result surface_texture_rows(const relief_run& run) {
  const int16_t width = int16_t(run.area.right - run.area.left), count = int16_t(run.area.bottom - run.area.top);
  // An empty area does no work but still returns a usable slope.
  if (width <= 0 || count <= 0) return {relief_status::done, run.measured_slope > 0 ? run.measured_slope : least_slope};
  if (emap.table == nullptr) return {relief_status::no_memory, 0};
  run_memory memory;
  // Each row buffer has one extra entry for the right-hand neighbour column.
  uint32_t* pixels = memory.take<uint32_t>(width + 1);
  uint32_t* copy = memory.take<uint32_t>(width + 1);
  uint32_t* clone_row = memory.take<uint32_t>(width + 1);
  int16_t* heights = memory.take<int16_t>(width + 1);
  int16_t* above = memory.take<int16_t>(width + 1);
  int32_t* smoothed = run.smoothing > 0 ? memory.take<int32_t>(int64_t(width) * count) : nullptr;
  if (memory.short_of_memory()) return {relief_status::no_memory, 0};
  if (smoothed != nullptr && !fill_smoothed(run, smoothed, width, pixels, clone_row, heights))
    return {relief_status::cancelled, 0};
  const height_rows rows{run, width, pixels, clone_row, smoothed};
  float slope = run.measured_slope;
  // A positive measured_slope skips the measuring pass, so repeated runs such as previews can
  // reuse it.
  if (slope <= 0 && !measure(rows, heights, above, &slope)) return {relief_status::cancelled, 0};
  // Sets average slope times gain to a quarter of amount percent: amount 100 and slope 2 give
  // 0.125.
  const float gain = (0.25f / slope) * float(run.amount) / 100.0f;
  // A cancelled shading pass still returns the measured slope.
  if (!shade(rows, heights, above, copy, gain)) return {relief_status::cancelled, slope};
  return {relief_status::done, slope};
}
