// The clone store and the displaced-clone walker: cloning brushes paint the pixels of the clone
// source found at the dab's place moved by the clone offset.
#include <algorithm>

#include "brush/brush_methods.h"
#include "brush/clone_source.h"
#include "brush/dab_tables.h"
#include "brush/pen_store.h"
#include "brush/pen_store_tiles.h"
#include "imagestore/pixel_math.h"
#include "imagestore/sampling/bilinear.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"

using namespace pen_store_parts;

namespace {

constexpr int16_t dab_too_large_message = 24;

// The dab rectangle cut so that its source (the rectangle moved by the clone offset) lies in
// the source image; false when no part of it does.
bool clip_to_source(Rect* r, const image_record& source) {
  const Point o = clone_offset;
  if (r->top + o.v >= source.height || r->bottom + o.v < 0 || r->left + o.h >= source.width || r->right + o.h < 0)
    return false;
  r->top = int16_t(std::max<int32_t>(r->top, -o.v));
  r->left = int16_t(std::max<int32_t>(r->left, -o.h));
  r->bottom = int16_t(std::min<int32_t>(r->bottom, source.height - o.v));
  r->right = int16_t(std::min<int32_t>(r->right, source.width - o.h));
  return r->top < r->bottom && r->left < r->right;
}

// The pixel at image point (x, y) of the source, displaced against the pen's angle by its
// coverage: cov / 255 x grain amount x dab size.
uint32_t displaced_sample(int32_t x, int32_t y, int32_t cov, Fixed kx, Fixed ky) {
  const Fixed px = Fixed(uint32_t(x + clone_offset.h) << 16) - FixMul(cov << 16, kx);
  const Fixed py = Fixed(uint32_t(y + clone_offset.v) << 16) - FixMul(cov << 16, ky);
  return sample_bilinear_rgb(clone_source_image, px, py);
}

// The sample written into the pixel by the frisket visibility mode; the mask byte stays.
uint32_t displaced_pixel(uint32_t pixel, uint32_t sample, int mode) {
  const uint32_t mask = pixel & 0xFF000000u;
  const uint32_t m = pixel >> 24;
  if (mode == 0) return mask | (sample & pixel_colour_bits);
  const uint32_t open = mode == 1 ? m : 255 - m;  // how much of the sample the pixel takes
  if (open == 0) return pixel;
  if (open == 255) return mask | (sample & pixel_colour_bits);
  const uint32_t mixed = mode == 1 ? blend_pixels(pixel, sample, m * 257) : blend_pixels(sample, pixel, m * 257);
  return mask | (mixed & pixel_colour_bits);
}

}  // namespace

void pen_store_clone(Handle dab, Point position, image_record* target) {
  const dab_record* record = dab_of(dab);
  image_record* source = clone_source_image;
  if (record == nullptr || target == nullptr || row_proc == nullptr) return;
  if (dab_scratch.pixels == nullptr || source == nullptr || dab_scratch.row == nullptr ||
      still_default(pen_store_neighbours, &pen_store_neighbours_record::fetch_clone_row))
    return;
  take_pending_clone_offset(position, true);
  scatter_clone_offset();
  choose_grain_offset();
  const Rect dab_area = dab_rect(*record, position);
  if (outside_image(dab_area, *target)) return;
  Rect area = dab_area;
  const bool random_source = current_pen_method.stroke_flags & stroke_random_clone_place;
  if (!random_source) {
    if (!source->wrap_on && !clip_to_source(&area, *source)) return;
    draw_dab_clone_cursor(position);
  }
  if (current_document) current_document->changed = 1;

  const int16_t height = int16_t(area.bottom - area.top), width = int16_t(area.right - area.left);
  if (height > max_dab_height || width > max_dab_width) {
    report_error(dab_too_large_message);
    return;
  }
  int32_t source_top = area.top + clone_offset.v, source_left = area.left + clone_offset.h;
  if (random_source && source->width > width && source->height > height) {
    source_left = (int32_t(random16()) * (source->width - width)) >> 16;
    source_top = (int32_t(random16()) * (source->height - height)) >> 16;
  }
  // The rows are read at the source rectangle; fetch_clone_row adds the offset back.
  for (int16_t k = 0; k < height; ++k)
    pen_store_neighbours.fetch_clone_row(int16_t(source_top + k - clone_offset.v),
                                         int16_t(source_left - clone_offset.h), width,
                                         dab_scratch.pixels + int32_t(k) * max_dab_width);
  clone_rect = area;
  const locked_handle lock(dab);
  paint_dab_tiles(record, dab_area, area, target);
}

void walk_dab_rows_clone_displaced(const dab_record* dab, Point tile_pos, tile_buffer* tile, tile_buffer*,
                                   int16_t x0, int16_t y0, image_record* target) {
  if (clone_source_image == nullptr) return;
  const Fixed reach = FixMul(dab_values.grain.fix, dab_values.size);
  const Fixed kx = FixDiv(FixMul(reach, FracCos(current_pen.angle) >> 14), 255 << 16);
  const Fixed ky = FixDiv(FixMul(reach, FracSin(current_pen.angle) >> 14), 255 << 16);
  const int mode = document_visibility_mode(current_document);
  for_each_tile_run<true, true>(
      dab, tile_pos, x0, y0, *target, [&](int32_t tile_row, int32_t column, const uint8_t* coverage, int16_t count) {
        uint32_t* pixels = tile->pixels + tile_row * tile_side + column;
        for (int16_t i = 0; i < count; ++i) {
          const uint32_t sample = displaced_sample(x0 + column + i, y0 + tile_row, coverage[i], kx, ky);
          pixels[i] = displaced_pixel(pixels[i], sample, mode);
        }
      });
}
