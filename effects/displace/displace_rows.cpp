/*
 * Computes Displace row by row. A field of source bytes is built first; when smoothing is set, it
 * is stored at 64 times its value in a scratch grid and box-filtered. Its mean is then measured,
 * unless the run brings one, and that mean with the amount gives a 16.16 scale. Each target row is
 * displaced against its own field row and the row above, with the two field buffers swapped as the
 * rows advance. The rows go either to the preview source rows or to the undo record's shadow grid,
 * and shadow and target rows are exchanged only after the last row is written.
 */
#include "effects/displace/displace_rows.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "effects/box_filter_line.h"
#include "effects/run_memory.h"
#include "effects/scratch_grid.h"
#include "effects/surface_texture/relief_rows.h"
#include "floaters/mask_row_blends.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "shell/preview_box/effect_preview.h"
#include "shell/progress.h"
#include "toolbox/fixmath.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t message_list = 1;
// Indices into string list 1 for the progress text of each stage.
constexpr int16_t field_message = 94, smoothing_message = 101, displacing_message = 177, measuring_message = 178;
// Replaces a mean of exactly 0 measured on a smoothed field, so displace_scale divides by it
// rather than taking its mean-0 branch.
constexpr float least_smoothed_mean = 1e-10f;
// Entries per direction table; mode 3 indexes them with a value masked to 0 .. 255.
constexpr int direction_count = 256;
constexpr Fixed full_turn_fixed = 411775;  // 2 pi

// Progress of one stage, shown only outside the preview; false when the user cancelled.
struct stage_progress {
  bool shown;
  int32_t total;
  // total is at least 1 so cancelled never divides by zero; a preview shows no progress and never
  // reports a cancel.
  stage_progress(bool preview, int16_t message, int32_t rows) : shown(!preview), total(std::max<int32_t>(rows, 1)) {
    if (!shown) return;
    Str255 text;
    GetIndString(text, message_list, message);
    begin_progress(text);
  }
  ~stage_progress() {
    if (shown) end_progress();
  }
  // done * 65536 / total maps progress to the 16-bit fraction update_progress takes: 50 of 200
  // rows gives 16384.
  bool cancelled(int32_t done) const { return shown && update_progress(uint16_t(done * 65536 / total)); }
};

// Buffers and sizes shared by one run; field() reads the smoothed grid once
// smooth_displacement_field has filled it and smoothed is set, otherwise straight from the source.
struct run_rows {
  const displace_run& run;
  int16_t width, height;
  bool wrap_field;        // the field comes round the opposite edge
  uint32_t* pixels;       // width + 1
  uint32_t* clone_row;    // width + 1
  tile_grid* smoothed;    // the smoothed field, rectangle-relative; none: read from the source
  uint32_t* field_line;   // width + 1, for reading the smoothed grid

  // The field of row y (target coordinates, top - 1 for the row above the first), width + 1
  // values.
  void field(int16_t y, int16_t* out) const {
    if (smoothed == nullptr) {
      displacement_source_row(run.image, y, run.rect.left, int16_t(width + 1), run.source, run.invert, out, pixels,
                              clone_row);
      return;
    }
    int32_t r = y - run.rect.top;
    // Row top - 1 lies above the rectangle: on a wrapping image it comes from the last row,
    // otherwise the first row repeats.
    if (r < 0) r = run.image->wrap_on ? height - 1 : 0;
    read_pixel_row(smoothed, int16_t(r), 0, width, field_line);
    // Smoothed values stay 64 times the source byte, which is why mode 3 divides by 64 in
    // displace_row and the statistic shifts by 6.
    for (int16_t x = 0; x < width; ++x) out[x] = int16_t(int32_t(field_line[x]));
    // The extra column gives slope mode a right neighbour for the last pixel: the first column
    // again when the image wraps, else the last one repeated.
    out[width] = run.image->wrap_on ? out[0] : out[width - 1];
  }
};

// Fills the scratch grid with 64 x the field and box-filters it; false when cancelled, and
// *short_of_memory when its line buffers could not be had.
bool smooth_displacement_field(const run_rows& rows, tile_grid* grid, int16_t* field, bool* short_of_memory) {
  const displace_run& run = rows.run;
  const int16_t w = rows.width, h = rows.height;
  {
    // The first stage copies the field into the grid at 64 times its value, so the integer box
    // averages keep six extra bits.
    stage_progress stage(run.preview, field_message, h);
    for (int16_t r = 0; r < h; ++r) {
      displacement_source_row(run.image, int16_t(run.rect.top + r), run.rect.left, w, run.source, run.invert, field,
                              rows.pixels, rows.clone_row);
      for (int16_t x = 0; x < w; ++x) rows.field_line[x] = uint32_t(int32_t(field[x]) * 64);
      write_pixel_row(grid, r, 0, w, rows.field_line);
      if (stage.cancelled(r)) return false;
    }
  }
  const box_passes passes = box_passes_of(run.smoothing);
  // With no half width the grid keeps the unfiltered 64 x field, which field() still reads.
  if (passes.half_width <= 0) return true;
  const int32_t length = std::max(w, h);
  run_memory memory;
  // Headroom is asked of ensure_memory before the first line is taken; a shortage sets
  // *short_of_memory yet returns true, so the caller can tell it from a cancel.
  int32_t* line = ensure_memory(Size(256) * (2 * passes.half_width + 1) + 8 * length + 128)
                      ? memory.take<int32_t>(length)
                      : nullptr;
  int32_t* scratch = memory.take<int32_t>(length);
  if (line == nullptr || scratch == nullptr) {
    *short_of_memory = true;
    return true;
  }
  // Grid rows are read into line's memory as unsigned words and filtered in place as signed ones.
  auto* raw = reinterpret_cast<uint32_t*>(line);
  // Each pass filters every row and then every column, so the total is passes x (h + w) lines and
  // done counts across all passes.
  stage_progress stage(run.preview, smoothing_message, passes.passes * (h + w));
  int32_t done = 0;
  for (int pass = 0; pass < passes.passes; ++pass) {
    for (int16_t r = 0; r < h; ++r, ++done) {
      read_pixel_row(grid, r, 0, w, raw);
      // wrap_field lets the filter run round the opposite edge; it is set only when the run covers
      // a whole wrapping image.
      box_filter_line(line, scratch, w, passes.half_width, rows.wrap_field);
      write_pixel_row(grid, r, 0, w, raw);
      if (stage.cancelled(done)) return false;
    }
    for (int16_t x = 0; x < w; ++x, ++done) {
      read_pixel_column(grid, 0, x, h, raw);
      box_filter_line(line, scratch, h, passes.half_width, rows.wrap_field);
      write_pixel_column(grid, 0, x, h, raw);
      if (stage.cancelled(done)) return false;
    }
  }
  return true;
}

// The offsets of mode 3: 100 x (cos, sin) of 256 directions around the turn.
struct direction_tables {
  Fixed* cosines;
  Fixed* sines;
};

struct pixel_sampler {
  image_record* image;
  bool mask_bytes;
  int16_t sampling;

  // The four channels (blue, green, red, mask) at the 16.16 point, the pixel's own position
  // being its top-left corner.
  uint32_t at(int64_t x, int64_t y) const {
    if (sampling == sample_nearest) {
      // Nearest sampling rounds the 16.16 point by adding half a pixel (0x8000) before the shift,
      // so 3.5 pixels becomes pixel 4; the result is clamped into int16 and read with wrapping.
      auto whole = [](int64_t v) { return int16_t(std::clamp<int64_t>((v + 0x8000) >> 16, -32768, 32767)); };
      return get_pixel_wrapped(image, whole(x), whole(y));
    }
    // Bilinear sampling takes the same half-pixel offset, clamped to 32 bits; with mask bytes the
    // sampler that also carries the top byte is used.
    auto fixed = [](int64_t v) { return Fixed(std::clamp<int64_t>(v + 0x8000, INT32_MIN, INT32_MAX)); };
    return mask_bytes ? sample_bilinear_argb(image, fixed(x), fixed(y)) : sample_bilinear_rgb(image, fixed(x), fixed(y));
  }
};

// Pixel x of the row takes the mean of the samples at its place moved by 1 .. steps times the
// offset; the mask byte (or, on a mask-editing target, the colour) stays.
void displace_row(const run_rows& rows, const pixel_sampler& sampler, int16_t y, const int16_t* field,
                  const int16_t* above, uint32_t* row, Fixed scale, const direction_tables& tables) {
  const displace_run& run = rows.run;
  // FracCos and FracSin return 2.30 Fract values; shifting right by 14 turns them into 16.16
  // Fixed.
  const Fixed cosine = FracCos(run.angle) >> 14, sine = FracSin(run.angle) >> 14;
  // The angle as a fraction of a turn, in 256ths: FixDiv gives the 16.16 ratio and the shift keeps
  // its top eight fraction bits, so an angle of pi gives 32768 >> 8 = 128.
  const int32_t turn_offset = (FixDiv(run.angle, full_turn_fixed) >> 8) & 255;
  const bool smoothed = rows.smoothed != nullptr;
  // At least one sample, so the mean below never divides by zero.
  const int32_t n = std::max<int16_t>(run.steps, 1);
  for (int16_t i = 0; i < rows.width; ++i) {
    const int32_t s = field[i];
    int64_t dx = 0, dy = 0;
    switch (run.mode) {
      // Slope: the offset follows the drop to the right neighbour and the rise from the row above,
      // each times the 16.16 scale.
      case displace_slope:
        dx = int64_t(s - field[i + 1]) * scale;
        dy = int64_t(above[i] - s) * scale;
        break;
      case displace_fixed_direction: {
        // Fixed direction: the value times scale, clamped to 32 bits, is turned by the angle's
        // cosine and sine.
        const Fixed d = Fixed(std::clamp<int64_t>(int64_t(s) * scale, INT32_MIN, INT32_MAX));
        dx = FixMul(d, cosine);
        dy = FixMul(d, sine);
        break;
      }
      default: {
        // By value: the value plus the turn offset picks one of 256 directions. A smoothed value
        // is 64 times the byte, so the offset is added at 64 times and the sum divided back:
        // offset 128 with s = 640 gives (8192 + 640) / 64 = 138.
        const int32_t index = smoothed ? ((64 * turn_offset + s) / 64) & 255 : (s + turn_offset) & 255;
        dx = FixMul(tables.cosines[index], scale);
        dy = FixMul(tables.sines[index], scale);
        break;
      }
    }
    // The pixel's own position in 16.16; sample k lies k offsets away from it.
    const int64_t px = int64_t(run.rect.left + i) << 16, py = int64_t(y) << 16;
    uint32_t sums[4] = {0, 0, 0, 0};
    for (int32_t k = 1; k <= n; ++k) {
      const uint32_t sample = sampler.at(px + k * dx, py + k * dy);
      for (int c = 0; c < 4; ++c) sums[c] += (sample >> (8 * c)) & 255;
    }
    uint32_t mean = 0;
    // Each channel's mean is rounded by adding n / 2: sums of 10, 11 and 12 over n = 3 give (33 +
    // 1) / 3 = 11.
    for (int c = 0; c < 4; ++c) mean |= ((sums[c] + uint32_t(n / 2)) / uint32_t(n)) << (8 * c);
    // On a mask-editing target only the top byte takes the mean; otherwise the three colour bytes
    // do and the mask byte stays.
    row[i] = sampler.mask_bytes ? (row[i] & 0x00FFFFFFu) | (mean & 0xFF000000u) : (row[i] & 0xFF000000u) | (mean & 0x00FFFFFFu);
  }
}

// Sums the row statistic over the rectangle and divides by its pixel count; false when cancelled.
bool measure_mean(const run_rows& rows, int16_t* field, int16_t* above, float* mean) {
  const displace_run& run = rows.run;
  stage_progress stage(run.preview, measuring_message, rows.height);
  // The row above the first is read before the loop so slope mode has an upper neighbour; after
  // each row the buffers swap and the current row becomes the next row's above.
  rows.field(int16_t(run.rect.top - 1), above);
  double sum = 0;
  for (int16_t y = run.rect.top; y < run.rect.bottom; ++y) {
    rows.field(y, field);
    sum += field_row_statistic(field, above, rows.width, run.mode);
    std::swap(field, above);
    if (stage.cancelled(y - run.rect.top)) return false;
  }
  *mean = float(sum / (double(rows.width) * rows.height));
  // Only a smoothed field gets the tiny mean in place of 0; a zero measured on an unsmoothed field
  // is kept, and displace_scale then uses amount² alone.
  if (rows.smoothed != nullptr && *mean == 0) *mean = least_smoothed_mean;
  return true;
}

// For the preview of a mask-editing target: the mask byte is repeated into blue, green and red so
// the mask shows as grey.
void show_mask_grey(uint32_t* row, int16_t count) {
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t m = row[i] >> 24;
    row[i] = m << 16 | m << 8 | m;
  }
}

}  // namespace

void displacement_source_row(image_record* image, int16_t y, int16_t left, int16_t count, int16_t source,
                             bool invert, int16_t* field, uint32_t* pixels, uint32_t* clone_row) {
  // The source is clamped into 1 .. 4 before choosing the relief kind.
  const auto kind = relief_source(std::clamp<int16_t>(source, 1, 4));
  relief_height_row(image, y, left, count, kind, field, invert, pixels, clone_row);
  // The relief turns inverted grain negative; the field keeps it in 0 .. 255 as the grain itself.
  if (kind == relief_source::paper_grain && invert)
    for (int16_t x = 0; x < count; ++x) field[x] = int16_t(field[x] + 255);
}

double field_row_statistic(const int16_t* field, const int16_t* above, int16_t count, int16_t mode) {
  double sum = 0;
  for (int16_t x = 0; x < count; ++x) {
    switch (mode) {
      case displace_slope: {
        // Slope reads field[x + 1], so field needs count + 1 values; the statistic is the length
        // of the same (right drop, rise from above) vector displace_row scales.
        const double dx = field[x] - field[x + 1], dy = above[x] - field[x];
        sum += std::sqrt(dx * dx + dy * dy);
        break;
      }
      case displace_fixed_direction:
        sum += field[x];
        break;
      default:
        // Mode 3 sums value >> 6, which on a smoothed field gives back the source byte.
        sum += field[x] >> 6;
        break;
    }
  }
  return sum;
}

Fixed displace_scale(float amount, float mean) {
  const double squared = double(amount) * amount;
  const double scale = mean == 0 ? squared : squared / mean;
  // Adding 0.5 before the conversion rounds, and the cap keeps it within 32 bits: amount 4 with
  // mean 8 gives 16 / 8 = 2, that is 131072.
  return Fixed(std::min(scale * 65536.0 + 0.5, double(INT32_MAX)));
}

displace_result displace_rows(const displace_run& run) {
  const int16_t width = int16_t(run.rect.right - run.rect.left), height = int16_t(run.rect.bottom - run.rect.top);
  // An empty rectangle does nothing and hands back the run's own mean.
  if (width <= 0 || height <= 0) return {displace_status::done, run.mean};
  tile_grid* shadow = nullptr;
  if (!run.preview) {
    undo_record* record = newest_undo_record(run.document);
    // A full run writes into the shadow grid of the undo record the caller saved; without it the
    // run reports no memory before touching any pixel.
    if (record == nullptr || record->first_shadow.slots == nullptr) return {displace_status::no_memory, 0};
    shadow = &record->first_shadow;
  }
  run_memory memory;
  // Every row buffer has width + 1 entries for the extra column field() fills.
  uint32_t* row = memory.take<uint32_t>(width + 1);
  uint32_t* copy = memory.take<uint32_t>(width + 1);
  uint32_t* pixels = memory.take<uint32_t>(width + 1);
  uint32_t* clone_row = memory.take<uint32_t>(width + 1);
  uint32_t* field_line = memory.take<uint32_t>(width + 1);
  int16_t* field = memory.take<int16_t>(width + 1);
  int16_t* above = memory.take<int16_t>(width + 1);
  direction_tables tables{memory.take<Fixed>(direction_count), memory.take<Fixed>(direction_count)};
  // The shortage is checked once, after all nine takes.
  if (memory.short_of_memory()) return {displace_status::no_memory, 0};
  for (int i = 0; i < direction_count; ++i) {
    const double turn = i * 2 * std::numbers::pi / direction_count;
    // 100 x the unit vector in 16.16, rounded: entry 64 is a quarter turn, cosine 0 and sine
    // 6553600.
    tables.cosines[i] = Fixed(std::lround(100 * std::cos(turn) * 65536));
    tables.sines[i] = Fixed(std::lround(100 * std::sin(turn) * 65536));
  }
  // The field wraps only when the rectangle is the whole image and the image wraps.
  const bool whole = run.rect.left == 0 && run.rect.top == 0 && width == run.image->width && height == run.image->height;
  run_rows rows{run, width, height, whole && run.image->wrap_on, pixels, clone_row, nullptr, field_line};

  std::optional<scratch_grid> scratch;
  // With smoothing, the field is built and filtered in a scratch grid the size of the rectangle,
  // and field() reads from it from then on.
  if (run.smoothing > 0) {
    scratch.emplace(run.image, width, height);
    if (!scratch->made()) return {displace_status::no_memory, 0};
    bool short_of_memory = false;
    if (!smooth_displacement_field(rows, scratch->grid(), field, &short_of_memory))
      return {displace_status::cancelled, 0};
    if (short_of_memory) return {displace_status::no_memory, 0};
    rows.smoothed = scratch->grid();
  }
  float mean = run.mean;
  // A run mean of 0 asks for measuring; a cancel there returns before any pixel is written.
  if (mean == 0 && !measure_mean(rows, field, above, &mean)) return {displace_status::cancelled, 0};
  const Fixed scale = displace_scale(run.amount, mean);
  const pixel_sampler sampler{run.image, run.image->mask_editing != 0, run.sampling};

  // Preview rows go into the preview source rows, each followed by the padding pad_preview_row
  // reports.
  uint32_t* destination = run.preview ? preview_source_row() : nullptr;
  {
    stage_progress stage(run.preview, displacing_message, height);
    rows.field(int16_t(run.rect.top - 1), above);
    for (int16_t y = run.rect.top; y < run.rect.bottom; ++y) {
      rows.field(y, field);
      read_pixel_row(&run.image->image_grid, y, run.rect.left, width, row);
      // Through the mask, the displaced copy is blended over the original row by alpha.
      if (run.through_mask) {
        copy_longs(copy, row, uint16_t(width));
        displace_row(rows, sampler, y, field, above, copy, scale, tables);
        blend_row_by_alpha(row, copy, width, false);
      } else {
        displace_row(rows, sampler, y, field, above, row, scale, tables);
      }
      std::swap(field, above);
      // Preview rows skip the shadow write and the cancel check.
      if (run.preview) {
        if (sampler.mask_bytes) show_mask_grey(row, width);
        copy_longs(destination, row, uint16_t(width));
        destination += pad_preview_row(destination, width);
        continue;
      }
      write_pixel_row(shadow, y, run.rect.left, width, row);
      // A cancel stops here with only shadow rows written.
      if (stage.cancelled(y - run.rect.top)) return {displace_status::cancelled, mean};
    }
  }
  if (run.preview) {
    fill_preview_source(destination, height);
    return {displace_status::done, mean};
  }
  // The displaced rows go to the target and the target's rows to the record.
  for (int16_t y = run.rect.top; y < run.rect.bottom; ++y) {
    read_pixel_row(shadow, y, run.rect.left, width, row);
    read_pixel_row(&run.image->image_grid, y, run.rect.left, width, copy);
    write_pixel_row(&run.image->image_grid, y, run.rect.left, width, row);
    write_pixel_row(shadow, y, run.rect.left, width, copy);
  }
  return {displace_status::done, mean};
}
