/*
 * Runs the area filters row by row. The kernel's row offsets are built once, and a ring holds one
 * edge-extended buffer per kernel row. Each output row is made by sliding per-row sums along it,
 * then blended, turned back from HLS and written to the image or the preview box. After each row
 * the oldest ring slot is reloaded with the row just below the kernel's new bottom, so each image
 * row is read once.
 */
#include "effects/area_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effects/run_memory.h"
#include "floaters/mask_row_blends.h"
#include "imagestore/colour_forms.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"
#include "shell/messages.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_list = 1, message_no_memory = 11;
// Progress texts of the modes, items of string list 1.
constexpr int16_t progress_texts[4] = {169, 171, 170, 188};
// Memory kept free beyond the run's own, and what the tile store may keep of the shortfall.
constexpr Size head_room = 128'000, tile_slack = 64'000;

constexpr uint32_t colour_bytes = 0x00FFFFFF, mask_byte = 0xFF000000;
constexpr int lightness_shift = 8, mask_shift = 24;

inline uint32_t byte_at(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Makes room for the run, releasing tile memory rather than failing halfway.
bool make_room(int32_t kernel_rows, int32_t width) {
  // Example: radius 3 gives 7 kernel rows; a 100-pixel width needs 20·7 + (200 + 49)·4 + 1024 =
  // 2160 bytes.
  const Size needed = 20 * Size(kernel_rows) + (2 * Size(width) + Size(kernel_rows) * kernel_rows) * 4 + 1024;
  const Size shortfall = needed + head_room - FreeMem();
  if (shortfall <= 0) return true;
  // Fails only when the tile store's free bytes fall short of the shortfall by more than
  // tile_slack; otherwise the whole shortfall is purged.
  if (tile_free_bytes() < shortfall - tile_slack) return false;
  purge_tiles(shortfall);
  return true;
}

struct filter_run {
  area_filter_mode mode;
  image_record* target;
  Rect area;
  int16_t width;
  bool mask_target;
  bool hls;  // modes 1 and 2 on colour: the rows are in the packed HLS form
  int32_t lighten, darken;  // 8.8
  kernel_shape shape;
  // The smallest first and largest last column offset over all kernel rows; each ring buffer
  // starts at column area.left + leftmost.
  int16_t leftmost, rightmost;
  int32_t buffer_length;
  uint32_t* ring[most_kernel_rows];
  int16_t oldest;  // the ring slot of the kernel's first row
  kernel_span spans[most_kernel_rows];
  uint32_t* output;
  uint32_t* scratch;
};

void load_ring_row(filter_run& run, int16_t slot, int32_t image_row) {
  // Rows outside the image are only held to the 16-bit range here; read_clamped_row then repeats
  // the edge row.
  const int16_t row = int16_t(std::clamp<int32_t>(image_row, -32768, 32767));
  uint32_t* buffer = run.ring[slot];
  read_clamped_row(run.target, row, int16_t(run.area.left + run.leftmost), int16_t(run.buffer_length), buffer);
  if (run.hls)
    for (int32_t i = 0; i < run.buffer_length; ++i) buffer[i] = rgb_to_hls(buffer[i]);
}

// Every span at output column 0 with its sums.
void start_spans(filter_run& run, bool three_sums, int shift) {
  for (int16_t i = 0; i < run.shape.row_count; ++i) {
    kernel_span& span = run.spans[i];
    span.first_column = run.shape.first[i];
    span.count = int16_t(run.shape.last[i] - run.shape.first[i] + 1);
    // Ring index 0 is column leftmost from the centre, so a span's first pixel sits first_column -
    // leftmost into its buffer; kernel row i lives in slot (oldest + i) mod row_count.
    span.pixel = run.ring[(run.oldest + i) % run.shape.row_count] + (span.first_column - run.leftmost);
    span.sums[0] = span.sums[1] = span.sums[2] = 0;
    for (int16_t k = 0; k < span.count; ++k) {
      const uint32_t p = span.pixel[k];
      if (three_sums) {
        span.sums[0] += byte_at(p, 16);
        span.sums[1] += byte_at(p, 8);
        span.sums[2] += byte_at(p, 0);
      } else {
        span.sums[0] += byte_at(p, shift);
      }
    }
  }
}

// Modes 0 and 3: the mean colour (or mask), recomputed only when a span's sums changed.
void average_row(filter_run& run, const uint32_t* centre) {
  const int32_t total = run.shape.pixel_count, half = total / 2;
  const int16_t spans = run.shape.row_count;
  const uint32_t summed = run.mask_target ? mask_byte : colour_bytes;
  start_spans(run, !run.mask_target, mask_shift);
  bool stale = true;
  uint32_t mean = 0;
  for (int16_t x = 0; x < run.width; ++x) {
    if (stale) {
      uint32_t sums[3] = {0, 0, 0};
      for (int16_t i = 0; i < spans; ++i)
        for (int c = 0; c < 3; ++c) sums[c] += run.spans[i].sums[c];
      // Rounded division: with 9 pixels and a red sum of 105, (105 + 4) / 9 gives 12.
      mean = run.mask_target ? ((sums[0] + half) / total) << 24
                             : ((sums[0] + half) / total) << 16 | ((sums[1] + half) / total) << 8 | (sums[2] + half) / total;
      stale = false;
    }
    // Only the summed bytes are replaced; the rest of the centre pixel is kept.
    run.output[x] = (centre[x] & ~summed) | mean;
    for (int16_t i = 0; i < spans; ++i) {
      kernel_span& span = run.spans[i];
      // pixel[count] is the pixel just past the span's right end; unsigned wrap-around in the byte
      // differences cancels in the sum.
      const uint32_t leaving = span.pixel[0], entering = span.pixel[span.count];
      // A span whose summed bytes do not change as it slides leaves the mean standing, so flat
      // areas skip the division.
      if ((leaving ^ entering) & summed) {
        if (run.mask_target) {
          span.sums[0] += byte_at(entering, mask_shift) - byte_at(leaving, mask_shift);
        } else {
          span.sums[0] += byte_at(entering, 16) - byte_at(leaving, 16);
          span.sums[1] += byte_at(entering, 8) - byte_at(leaving, 8);
          span.sums[2] += byte_at(entering, 0) - byte_at(leaving, 0);
        }
        stale = true;
      }
      ++span.pixel;
    }
  }
}

// Modes 1 and 2: one byte (lightness, or the mask) against its mean.
void contrast_row(filter_run& run, const uint32_t* centre) {
  const int shift = run.mask_target ? mask_shift : lightness_shift;
  const int32_t total = run.shape.pixel_count, half = total / 2;
  const int16_t spans = run.shape.row_count;
  start_spans(run, false, shift);
  for (int16_t x = 0; x < run.width; ++x) {
    uint32_t sum = 0;
    for (int16_t i = 0; i < spans; ++i) sum += run.spans[i].sums[0];
    const int32_t mean = int32_t((sum + half) / total);
    const int32_t v = int32_t(byte_at(centre[x], shift));
    int32_t value;
    if (run.mode == area_high_pass) {
      // High pass: lightness 150 over a mean of 140 gives 138; a flat area gives 128.
      value = v + 128 - mean;
    } else {
      const int32_t d = v - mean;
      // Sharpen in 8.8: with lighten 0.5 (128), lightness 150 over a mean of 140 gives 150 +
      // (128·10 >> 8) = 155; darken applies when the pixel is not lighter.
      value = v + (((d > 0 ? run.lighten : run.darken) * d) >> 8);
    }
    run.output[x] = (centre[x] & ~(0xFFu << shift)) | uint32_t(std::clamp(value, 0, 255)) << shift;
    for (int16_t i = 0; i < spans; ++i) {
      kernel_span& span = run.spans[i];
      span.sums[0] += byte_at(span.pixel[span.count], shift) - byte_at(span.pixel[0], shift);
      ++span.pixel;
    }
  }
}

// The finished row: mixed in by the mask when blending, back from the HLS form.
const uint32_t* finish_row(filter_run& run, const uint32_t* centre, bool blend) {
  uint32_t* row = run.output;
  // A mask target is never blended. Blending starts from a copy of the original centre row in
  // scratch and mixes the filtered row into it, by the low byte in the HLS form or by the alpha
  // byte otherwise.
  if (blend && !run.mask_target) {
    std::memcpy(run.scratch, centre, size_t(run.width) * 4);
    if (run.hls)
      blend_row_by_low_byte(run.scratch, run.output, run.width, false);
    else
      blend_row_by_alpha(run.scratch, run.output, run.width, false);
    row = run.scratch;
  }
  if (run.hls)
    for (int16_t x = 0; x < run.width; ++x) row[x] = hls_to_rgb(row[x]);
  return row;
}

}  // namespace

void build_kernel_shape(float radius, float angle, float ratio, kernel_shape* shape) {
  const int16_t r = int16_t(std::clamp(std::floor(radius), 0.0f, float(largest_kernel_radius)));
  const double q = ratio;
  const float cs = float(std::cos(double(angle))), sn = float(std::sin(double(angle)));
  const float n = float((sn / q) * (sn / q) + double(cs) * cs);
  const float k = float(double(sn) * cs * (1 - 1 / (q * q)) / n);
  const float m = float(1 / (q * q * double(n) * n));
  const float w = float(double(radius) * radius / n);
  shape->row_count = 0;
  shape->pixel_count = 0;
  // Each row keeps the column offsets inside the rotated ellipse. With angle 0 and ratio 1 (k = 0,
  // m = 1, w = radius²), radius 3 gives row 0 from -3 to 3 and row 1 from floor(-2.83) = -3 to
  // floor(2.83) = 2: 33 pixels in all.
  for (int16_t y = int16_t(-r); y <= r; ++y) {
    const float t = float(w - double(m) * y * y);
    // Rows beyond the ellipse are skipped, so first_row is the first row kept; row 0 is always
    // kept, since t = w there is never negative.
    if (t < 0) continue;
    const float root = float(std::sqrt(double(t)));
    if (shape->row_count == 0) shape->first_row = y;
    const int16_t i = shape->row_count++;
    shape->first[i] = int16_t(std::floor(double(k) * y - root));
    shape->last[i] = int16_t(std::floor(double(k) * y + root));
    shape->pixel_count += shape->last[i] - shape->first[i] + 1;
  }
}

void read_clamped_row(image_record* image, int16_t row, int16_t first, int16_t count, uint32_t* buffer) {
  if (count <= 0 || image->width <= 0 || image->height <= 0) return;
  row = std::clamp<int16_t>(row, 0, int16_t(image->height - 1));
  const int32_t from = std::max<int32_t>(first, 0), to = std::min<int32_t>(first + count, image->width);
  // A run wholly outside the image is filled with the image pixel nearest first.
  if (from >= to) {
    uint32_t edge;
    read_pixel_row(&image->image_grid, row, int16_t(std::clamp<int32_t>(first, 0, image->width - 1)), 1, &edge);
    std::fill(buffer, buffer + count, edge);
    return;
  }
  uint32_t* inside = buffer + (from - first);
  read_pixel_row(&image->image_grid, row, int16_t(from), int16_t(to - from), inside);
  // Example: first -2, count 5, width 2 reads columns 0 and 1 into buffer[2..3], fills
  // buffer[0..1] with column 0 and buffer[4] with column 1.
  std::fill(buffer, inside, inside[0]);
  std::fill(inside + (to - from), buffer + count, inside[to - from - 1]);
}

bool run_area_filter(area_filter_mode mode, image_record* target, const Rect& area, float radius, float second,
                     float third, bool blend, bool preview) {
  const int16_t height = int16_t(area.bottom - area.top), width = int16_t(area.right - area.left);
  if (height <= 0 || width <= 0) return true;
  // Each failure reports message 11; outside the preview it also calls undo_last.
  auto fail = [preview] {
    report_error(message_no_memory);
    if (!preview) undo_last(true);
    return false;
  };
  // The same clamp as build_kernel_shape, so 2r + 1 rows bounds what make_room budgets for.
  const int16_t r = int16_t(std::clamp(std::floor(radius), 0.0f, float(largest_kernel_radius)));
  if (!make_room(2 * r + 1, width)) return fail();

  run_memory memory;
  auto* run = memory.take<filter_run>(1);
  if (run == nullptr) return fail();
  run->mode = mode;
  run->target = target;
  run->area = area;
  run->width = width;
  run->mask_target = target->mask_editing != 0;
  // Only colour targets of high pass and sharpen work in HLS; the average modes and any mask
  // target use the bytes as they are.
  run->hls = !run->mask_target && (mode == area_high_pass || mode == area_sharpen);
  run->lighten = mode == area_sharpen ? int32_t(second * 256) : 0;
  run->darken = mode == area_sharpen ? int32_t(third * 256) : 0;
  if (mode == area_elliptic)
    build_kernel_shape(radius, second, third, &run->shape);
  else
    build_kernel_shape(radius, 0.0f, 1.0f, &run->shape);
  const kernel_shape& shape = run->shape;
  run->leftmost = *std::min_element(shape.first, shape.first + shape.row_count);
  run->rightmost = *std::max_element(shape.last, shape.last + shape.row_count);
  // Example: width 100 with offsets -3 to 3 gives 107; a span's last slide reads index last -
  // leftmost + width, at most buffer_length - 1.
  run->buffer_length = width + (run->rightmost - run->leftmost) + 1;
  run->output = memory.take<uint32_t>(width + 16);
  run->scratch = memory.take<uint32_t>(width + 16);
  for (int16_t i = 0; i < shape.row_count; ++i) run->ring[i] = memory.take<uint32_t>(run->buffer_length + 16);
  if (memory.short_of_memory()) return fail();

  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  uint32_t* preview_row = nullptr;
  if (preview) {
    preview_row = preview_source_row();
  } else {
    Str255 text;
    GetIndString(text, message_list, progress_texts[mode]);
    begin_progress(text);
  }
  run->oldest = 0;
  // The ring starts with the kernel rows of the area's first row, rows above the area included.
  for (int16_t j = 0; j < shape.row_count; ++j) load_ring_row(*run, j, area.top + shape.first_row + j);
  const int16_t centre_index = int16_t(-shape.first_row);
  const int16_t last_row = int16_t(shape.first_row + shape.row_count - 1);
  for (int16_t y = area.top; y < area.bottom; ++y) {
    // Pointer set back by leftmost so that centre[x] is area column x.
    const uint32_t* centre = run->ring[(run->oldest + centre_index) % shape.row_count] - run->leftmost;
    if (mode == area_average || mode == area_elliptic)
      average_row(*run, centre);
    else
      contrast_row(*run, centre);
    const uint32_t* row = finish_row(*run, centre, blend);
    if (preview) {
      if (run->mask_target)
        for (int16_t x = 0; x < width; ++x) preview_row[x] = byte_at(row[x], mask_shift) * 0x010101u;
      else
        std::memcpy(preview_row, row, size_t(width) * 4);
      preview_row += pad_preview_row(preview_row, width);
    } else {
      write_pixel_row(&target->image_grid, y, area.left, width, row);
    }
    // With rows -3 to 3 at y = 10 the ring holds rows 7 to 13; row 14 replaces row 7, and oldest
    // moves to the slot of row 8.
    load_ring_row(*run, run->oldest, int32_t(y) + last_row + 1);
    run->oldest = int16_t((run->oldest + 1) % shape.row_count);
    // A cancel ends the run with false after the arrow cursor is restored.
    if (!preview && rows_cancelled_and_undone(y - area.top, height)) {
      SetCursor(&arrow_cursor);
      return false;
    }
  }
  if (preview)
    fill_preview_source(preview_row, height);
  else
    end_progress();
  SetCursor(&arrow_cursor);
  return true;
}
