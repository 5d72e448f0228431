// The move store of the smearing methods (17, 25, 26, 27): each pixel under the dab takes the
// pixel found behind it along the stroke, by a distance that grows with its coverage (and the
// grain, and the mask byte when the frisket shows). All of a dab's samples read the image as it
// was before the dab: the results collect in the scratch block and are written back at the end.
#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/dab_tables.h"
#include "brush/pen_store.h"
#include "brush/pen_store_tiles.h"
#include "imagestore/pixel_math.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/sampling/bilinear.h"
#include "imagestore/view/view_services.h"
#include "toolbox/fixmath.h"

using namespace pen_store_parts;

namespace {

// What a smear reads: the grain (25, 27), and bilinear samples at pixel centres (17, 25) or the
// nearest pixel (26, 27).
struct smear_kind {
  bool grain;
  bool bilinear;
};

smear_kind smear_of(int16_t method) { return {method == 25 || method == 27, method == 17 || method == 25}; }

// The divisor that brings the pull factor F to 0..1.0 (raw 16.16): 255 x 256 for coverage alone,
// 255 x 255 with the grain or the mask, 255 x 254 with both (F is shifted right by 8 there).
Fixed pull_divisor(const smear_kind& kind, int mode) {
  const int factors = (kind.grain ? 1 : 0) + (mode != 0 ? 1 : 0);
  return factors == 0 ? 65280 : factors == 1 ? 65025 : 64770;
}

// The rectangle of dab rows and columns inside the target.
struct clipped_dab {
  int32_t r0, r1, c0, c1;  // rows r0..r1 - 1, columns c0..c1 - 1
};

clipped_dab clip_dab(const Rect& r, const image_record& target) {
  return {std::max<int32_t>(0, -r.top), std::min<int32_t>(r.bottom - r.top, target.height - r.top),
          std::max<int32_t>(0, -r.left), std::min<int32_t>(r.right - r.left, target.width - r.left)};
}

// Calls visit(image row, image column, dab row, dab column of the first pixel, coverage, count)
// for each run of the dab cut to the clipped columns, rows from the top.
template <typename Visit>
void for_each_clipped_run(const dab_record* dab, const Rect& r, const clipped_dab& c, Visit visit) {
  const dab_row_entry* rows = dab_rows(dab);
  for (int32_t k = c.r0; k < c.r1; ++k) {
    uint32_t offset = rows[k].run_offset;
    for (int16_t j = 0; j < rows[k].run_count; ++j) {
      const dab_run* run = dab_run_at(dab, offset);
      offset += uint32_t(run->size);
      const int32_t first = std::max<int32_t>(run->start_column, c.c0);
      const int32_t end = std::min<int32_t>(run->start_column + run->length, c.c1);
      if (first >= end) continue;
      visit(r.top + k, r.left + first, k, first, dab_run_coverage(run) + (first - run->start_column),
            int16_t(end - first));
    }
  }
}

// The smeared colour of one copied pixel, or the pixel itself where the mask shuts it.
uint32_t smeared_pixel(image_record* target, const smear_kind& kind, int mode, uint32_t pixel, int32_t cov,
                       int32_t g, Fixed X, Fixed Y, Fixed kx, Fixed ky) {
  const int32_t m = int32_t(pixel >> 24);
  if ((mode == 1 && m == 0) || (mode == 2 && m == 255)) return pixel;
  const int32_t M = mode == 1 ? m : 255 - m;
  const Fixed F = kind.grain ? (mode == 0 ? g * cov : (M * g * cov) >> 8) : (mode == 0 ? cov * 256 : cov * M);
  const Fixed px = X - FixMul(F, kx), py = Y - FixMul(F, ky);
  const uint32_t sample = kind.bilinear
                              ? sample_bilinear_rgb(target, px, py)
                              : get_pixel_wrapped(target, int16_t((px + 0x8000) >> 16), int16_t((py + 0x8000) >> 16));
  const amount_forms& B = dab_values.opacity;
  uint32_t colour = sample;
  if (!kind.grain && B.x257 != 0) colour = blend_pixels(sample, dab_values.colour, uint32_t(B.x257 * cov));
  if (kind.grain && B.x258 != 0) colour = blend_pixels(sample, dab_values.colour, uint32_t((B.x258 * F) >> 8));
  return (pixel & pixel_mask_bits) | (colour & pixel_colour_bits);
}

}  // namespace

void pen_store_move(Handle dab, Point position, image_record* target) {
  const dab_record* record = dab_of(dab);
  if (record == nullptr || target == nullptr || dab_scratch.pixels == nullptr ||
      dab_values.direction == no_stroke_direction)
    return;
  if (current_pen_method.clone_color) take_pending_clone_offset(position, false);
  choose_grain_offset();
  const Rect r = dab_rect(*record, position);
  if (outside_image(r, *target)) return;
  if (current_pen_method.clone_color) draw_dab_clone_cursor(position);
  if (current_document) current_document->changed = 1;

  tile_grid* grid = &target->image_grid;
  if (dab_values.undo_on)
    for_each_dab_tile(r, *grid, [&](int16_t column, int16_t row) {
      pen_store_neighbours.save_tile_for_undo(target, column, row);
      return true;
    });

  const clipped_dab c = clip_dab(r, *target);
  const int32_t n = c.c1 - c.c0;
  if (n <= 0 || c.r1 <= c.r0 || n > max_dab_width || c.r1 - c.r0 > max_dab_height) return;
  const smear_kind kind = smear_of(current_pen_method.method);
  const int mode = document_visibility_mode(current_document);
  const Fixed reach = FixMul(dab_values.grain.fix, dab_values.size);
  const Fixed Q = pull_divisor(kind, mode);
  const Fixed ky = FixDiv(FixMul(reach, FracSin(dab_values.direction) >> 14), Q);
  const Fixed kx = FixDiv(FixMul(reach, FracCos(dab_values.direction) >> 14), Q);
  const Fixed centre = kind.bilinear ? 0x8000 : 0;
  const grain_view grain = current_grain();
  const auto scratch_at = [&](int32_t k, int32_t column) { return dab_scratch.pixels + (k - c.r0) * n + (column - c.c0); };

  const locked_handle lock(dab);
  for_each_clipped_run(record, r, c,
                       [&](int32_t y, int32_t x, int32_t k, int32_t column, const uint8_t* coverage, int16_t count) {
                         uint32_t* pixels = scratch_at(k, column);
                         read_pixel_row(grid, int16_t(y), int16_t(x), count, pixels);
                         const uint8_t* grain_row = nullptr;
                         int32_t grain_column = 0;
                         if (kind.grain) {
                           grain_row = grain.bytes + ((y + dab_values.grain_offset.v) % grain.height) * grain.stride;
                           grain_column = (x + dab_values.grain_offset.h) % grain.width;
                         }
                         const Fixed Y = Fixed(uint32_t(y) << 16) + centre;
                         for (int16_t i = 0; i < count; ++i) {
                           const int32_t g = kind.grain ? grain_row[(grain_column + i) % grain.width] : 0;
                           const Fixed X = Fixed(uint32_t(x + i) << 16) + centre;
                           pixels[i] = smeared_pixel(target, kind, mode, pixels[i], coverage[i], g, X, Y, kx, ky);
                         }
                       });
  for_each_clipped_run(record, r, c,
                       [&](int32_t y, int32_t x, int32_t k, int32_t column, const uint8_t*, int16_t count) {
                         write_pixel_row(grid, int16_t(y), int16_t(x), count, scratch_at(k, column));
                       });
}
