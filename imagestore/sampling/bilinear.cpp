// Bilinear sampling: the position is brought into the image, the 2 x 2 block around it fetched
// (straight from the tile buffers when it lies within one tile column, by pixel rows across
// tile columns and at the wrap edges) and interpolated down its two columns, then across.
#include "imagestore/sampling/bilinear.h"

#include <algorithm>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"

namespace {

constexpr int64_t fixed_one = 65536;

// A pixel place (column x, row y), or a 16.16 position.
struct place {
  int64_t x;
  int64_t y;
};

// The four pixels: top-left, top-right, bottom-left, bottom-right; and the 15-bit fractions.
struct pixel_block {
  uint32_t p00, p01, p10, p11;
  int32_t fx, fy;
};

// How places beyond the image come back into it. Kind 0: they do not (positions are held inside).
struct wrap_rule {
  int16_t kind;
  int64_t offset;
  int64_t width;
  int64_t height;
};

wrap_rule wrap_rule_of(const image_record* image, bool honour_wrap) {
  const bool wraps = honour_wrap && image->wrap_on && image->wrap_kind >= 1 && image->wrap_kind <= 3;
  return {wraps ? image->wrap_kind : int16_t(0), image->wrap_offset, image->width, image->height};
}

// Floored division and remainder by a positive divisor.
int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }
int64_t floor_mod(int64_t a, int64_t b) { return a - floor_div(a, b) * b; }

// A place in the plane of repetitions brought into the image, in units of `unit` (65536 for
// positions, 1 for pixels). Kind 2: the repetition k heights down starts k x offset further
// right; kind 3: the one k widths across starts k x offset further down. Positions and the
// neighbour pixels at the seams go through this one rule, so both see the same repetition.
place wrap_place(const wrap_rule& rule, place p, int64_t unit) {
  const int64_t width = rule.width * unit, height = rule.height * unit;
  if (rule.kind == 2) return {floor_mod(p.x + floor_div(p.y, height) * rule.offset * unit, width), floor_mod(p.y, height)};
  if (rule.kind == 3) return {floor_mod(p.x, width), floor_mod(p.y + floor_div(p.x, width) * rule.offset * unit, height)};
  return {floor_mod(p.x, width), floor_mod(p.y, height)};
}

// The pixel-corner position inside the image. Without wrap it is held one 16.16 step short of
// the last pixel, so that the block's pixels exist (an image one pixel across holds it at 0).
place reduce_position(const wrap_rule& rule, Fixed x, Fixed y) {
  const place corner{int64_t(x) - fixed_one / 2, int64_t(y) - fixed_one / 2};
  if (rule.kind != 0) return wrap_place(rule, corner, fixed_one);
  return {std::clamp<int64_t>(corner.x, 0, std::max<int64_t>(0, (rule.width - 1) * fixed_one - 1)),
          std::clamp<int64_t>(corner.y, 0, std::max<int64_t>(0, (rule.height - 1) * fixed_one - 1))};
}

// The pixel dx columns right and dy rows down of p; without wrap, held at the last one.
place neighbour(const wrap_rule& rule, place p, int dx, int dy) {
  const place next{p.x + dx, p.y + dy};
  if (rule.kind != 0) return wrap_place(rule, next, 1);
  return {std::min(next.x, rule.width - 1), std::min(next.y, rule.height - 1)};
}

// Two pixels by their places: one run when they are neighbours in a row.
void read_pair(tile_grid* grid, place a, place b, uint32_t* out) {
  if (a.y == b.y && b.x == a.x + 1) {
    read_pixel_row(grid, int16_t(a.y), int16_t(a.x), 2, out);
    return;
  }
  read_pixel_row(grid, int16_t(a.y), int16_t(a.x), 1, out);
  read_pixel_row(grid, int16_t(b.y), int16_t(b.x), 1, out + 1);
}

void read_block_by_rows(tile_grid* grid, const wrap_rule& rule, place top_left, pixel_block* block) {
  uint32_t upper[2], lower[2];
  read_pair(grid, top_left, neighbour(rule, top_left, 1, 0), upper);
  read_pair(grid, neighbour(rule, top_left, 0, 1), neighbour(rule, top_left, 1, 1), lower);
  block->p00 = upper[0];
  block->p01 = upper[1];
  block->p10 = lower[0];
  block->p11 = lower[1];
}

// A tile's pixels: a buffer in memory is stamped, a missing one loaded; none when it cannot be.
const uint32_t* tile_pixels(tile_grid* grid, int64_t column, int64_t row) {
  Handle buffer = grid_slot(grid, int16_t(column), int16_t(row))->buffer;
  if (buffer != nullptr)
    stamp_tile(tile_of(buffer));
  else
    buffer = load_tile(grid, int16_t(column), int16_t(row));
  return buffer != nullptr ? tile_of(buffer)->pixels : nullptr;
}

void take_pair(const uint32_t* pixels, int64_t at, uint32_t* left, uint32_t* right) {
  *left = pixels != nullptr ? pixels[at] : 0;
  *right = pixels != nullptr ? pixels[at + 1] : 0;
}

// A block within one tile column and inside the image. The upper pair is taken before the tile
// below is loaded, which may reuse the upper tile's buffer.
void read_block_from_tiles(tile_grid* grid, place top_left, pixel_block* block) {
  const int64_t column = top_left.x / tile_side, row = top_left.y / tile_side;
  const int64_t x_in_tile = top_left.x % tile_side, y_in_tile = top_left.y % tile_side;
  const uint32_t* pixels = tile_pixels(grid, column, row);
  const int64_t at = y_in_tile * tile_side + x_in_tile;
  take_pair(pixels, at, &block->p00, &block->p01);
  if (y_in_tile < tile_side - 1)
    take_pair(pixels, at + tile_side, &block->p10, &block->p11);
  else
    take_pair(tile_pixels(grid, column, row + 1), x_in_tile, &block->p10, &block->p11);
}

enum class block_source { tiles, rows };

pixel_block fetch_block(tile_grid* grid, const wrap_rule& rule, Fixed x, Fixed y, block_source source) {
  const place position = reduce_position(rule, x, y);
  pixel_block block;
  block.fx = int32_t((position.x & 65535) >> 1);
  block.fy = int32_t((position.y & 65535) >> 1);
  const place top_left{position.x >> 16, position.y >> 16};
  const bool inside = top_left.x + 1 < rule.width && top_left.y + 1 < rule.height;
  if (source == block_source::tiles && inside && top_left.x % tile_side < tile_side - 1)
    read_block_from_tiles(grid, top_left, &block);
  else
    read_block_by_rows(grid, rule, top_left, &block);
  return block;
}

// The channels in the order the wide forms write them: red, green, blue, mask.
constexpr int channel_shifts[4] = {16, 8, 0, 24};

int32_t channel(uint32_t pixel, int shift) { return int32_t((pixel >> shift) & 255); }

int32_t lerp(int32_t a, int32_t b, int32_t fraction) { return a + (((b - a) * fraction * 2) >> 16); }

template <int channels>
uint32_t interpolate_packed(const pixel_block& b) {
  uint32_t result = 0;
  for (int i = 0; i < channels; ++i) {
    const int shift = channel_shifts[i];
    const int32_t left = lerp(channel(b.p00, shift), channel(b.p10, shift), b.fy);
    const int32_t right = lerp(channel(b.p01, shift), channel(b.p11, shift), b.fy);
    result |= uint32_t(lerp(left, right, b.fx)) << shift;
  }
  return result;
}

template <int channels>
void interpolate_wide(const pixel_block& b, uint16_t* out) {
  for (int i = 0; i < channels; ++i) {
    const int shift = channel_shifts[i];
    const int32_t p00 = channel(b.p00, shift), p01 = channel(b.p01, shift);
    const int32_t p10 = channel(b.p10, shift), p11 = channel(b.p11, shift);
    const int32_t left = (p00 << 4) + (((p10 - p00) * b.fy) >> 11);
    const int32_t right = (p01 << 4) + (((p11 - p01) * b.fy) >> 11);
    out[i] = uint16_t(left + (((right - left) * b.fx) >> 15));
  }
}

pixel_block wrapped_block(image_record* image, Fixed x, Fixed y) {
  return fetch_block(&image->image_grid, wrap_rule_of(image, true), x, y, block_source::tiles);
}

}  // namespace

uint32_t sample_bilinear_rgb(image_record* image, Fixed x, Fixed y) {
  return interpolate_packed<3>(wrapped_block(image, x, y));
}

uint32_t sample_bilinear_argb(image_record* image, Fixed x, Fixed y) {
  return interpolate_packed<4>(wrapped_block(image, x, y));
}

void sample_bilinear_rgb16(image_record* image, Fixed x, Fixed y, uint16_t out[3]) {
  interpolate_wide<3>(wrapped_block(image, x, y), out);
}

void sample_bilinear_argb16(image_record* image, Fixed x, Fixed y, uint16_t out[4]) {
  interpolate_wide<4>(wrapped_block(image, x, y), out);
}

uint32_t sample_saved_bilinear(image_record* image, Fixed x, Fixed y) {
  bool covers_wet_layer = false;
  tile_grid* shadow = pixel_neighbours.newest_undo_shadow(image, &covers_wet_layer);
  tile_grid* grid = shadow != nullptr ? shadow : &image->image_grid;
  return interpolate_packed<4>(fetch_block(grid, wrap_rule_of(image, false), x, y, block_source::rows));
}
