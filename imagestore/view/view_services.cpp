// Invalidation, wrapped pixel reads, margin padding and the shown image area.
#include "imagestore/view/view_services.h"

#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

// Any nonzero value sends get_pixel_wrapped to wet_grid instead of image_grid.
uint8_t sample_second_grid = 0;
view_neighbours view_hooks = {};

namespace {

// Stands for a wet-layer pixel with nothing stored. A stored 0 is mapped to it too, so callers
// can't tell the two apart.
constexpr uint32_t unstored_wet_pixel = 0xFFFFFFFF;

// a mod n in 0..n-1, and the floored quotient, in 16 bits.
int16_t wrap_mod(int32_t a, int32_t n) { return int16_t(((a % n) + n) % n); }
// Subtracting the wrapped remainder first makes the truncating division exact, which gives the
// floor: a = -3, n = 10 gives remainder 7 and quotient (-3 - 7) / 10 = -1. n must be positive.
int16_t floored_quotient(int32_t a, int32_t n) { return int16_t((a - wrap_mod(a, n)) / n); }

// Leaves (x, y) inside the image, so the tile lookups that follow get non-negative coordinates
// within the grid. With wrapping off, the point is clamped to the edge instead.
void wrap_point(const image_record* image, int16_t* x, int16_t* y) {
  const int32_t w = image->width, h = image->height;
  if (!image->wrap_on) {
    *x = int16_t(std::clamp<int32_t>(*x, 0, w - 1));
    *y = int16_t(std::clamp<int32_t>(*y, 0, h - 1));
    return;
  }
  const int32_t offset = image->wrap_offset;
  switch (image->wrap_kind) {
    case 2: {
      // Each whole vertical wrap shifts x by wrap_offset: with h = 100, w = 50, offset 10 and the
      // point (3, -5), q = -1, y becomes 95 and x becomes wrap_mod(3 - 10, 50) = 43.
      const int16_t q = floored_quotient(*y, h);
      *y = wrap_mod(*y, h);
      *x = wrap_mod(int16_t(*x + q * offset), w);
      return;
    }
    case 3: {
      // The same with the axes swapped: each horizontal wrap shifts y by wrap_offset.
      const int16_t q = floored_quotient(*x, w);
      *x = wrap_mod(*x, w);
      *y = wrap_mod(int16_t(*y + q * offset), h);
      return;
    }
    default:  // kind 1, and any other kind stays inside the image the same way
      *x = wrap_mod(*x, w);
      *y = wrap_mod(*y, h);
      return;
  }
}

uint32_t grid_pixel(tile_grid* grid, int16_t x, int16_t y) {
  // Division and remainder by tile_side give the tile and the pixel within it. A tile that can't
  // be loaded reads as 0.
  const Handle tile = load_tile(grid, int16_t(x / tile_side), int16_t(y / tile_side));
  if (tile == nullptr) return 0;
  return tile_of(tile)->pixels[(y % tile_side) * tile_side + x % tile_side];
}

}  // namespace

uint32_t mask_overlay_colour_now() {
  return view_hooks.mask_overlay_colour();
}

void invalidate_image_rect(image_record* image, const Rect* rect) {
  view_hooks.refresh_scene_rect(image, rect);
  // The scene refresh above runs even for a document with no window.
  if (image->window == nullptr) return;
  Rect area;
  image_rect_to_window(image, rect, &area);
  // Grows the window area by one pixel on every side before it is invalidated.
  InsetRect(&area, -1, -1);
  SetPort(static_cast<GrafPtr>(image->window));
  InvalRect(&area);
}

void invalidate_mask_bounds() {
  image_record* document = current_document;
  if (document == nullptr || !document->wet_on || !document->wet_shown) return;
  invalidate_image_rect(document, &document->edit_bounds);
}

uint32_t get_pixel_wrapped(image_record* image, int16_t x, int16_t y) {
  wrap_point(image, &x, &y);
  if (!sample_second_grid) return grid_pixel(&image->image_grid, x, y);
  tile_grid* wet = &image->wet_grid;
  if (wet->slots == nullptr) return unstored_wet_pixel;
  const tile_slot* slot = grid_slot(wet, int16_t(x / tile_side), int16_t(y / tile_side));
  // A tile with no buffer that is flagged tile_no_copy is answered without loading it.
  if (slot->buffer == nullptr && (slot->position & tile_no_copy)) return unstored_wet_pixel;
  const uint32_t pixel = grid_pixel(wet, x, y);
  return pixel == 0 ? unstored_wet_pixel : pixel;
}

uint32_t get_undo_pixel_clamped(image_record* image, int16_t x, int16_t y) {
  // Clamped, not wrapped, unlike get_pixel_wrapped.
  x = int16_t(std::clamp<int32_t>(x, 0, image->width - 1));
  y = int16_t(std::clamp<int32_t>(y, 0, image->height - 1));
  bool covers_wet = false;
  tile_grid* shadow = pixel_neighbours.newest_undo_shadow(image, &covers_wet);
  uint32_t pixel = 0;
  // Without an undo record the saved image is the live one.
  read_pixel_row(shadow ? shadow : &image->image_grid, y, x, 1, &pixel);
  return pixel;
}

void pad_tile_margins(image_record* image) {
  tile_grid* grid = &image->image_grid;
  const int16_t grid_width = int16_t(grid->columns * tile_side);
  const int16_t grid_height = int16_t(grid->rows * tile_side);
  // A grid exactly the image's size has no margin to pad.
  if (grid_width == image->width && grid_height == image->height) return;
  // One buffer as long as the longer side serves both the column writes, grid_height long, and the
  // row writes, grid_width long.
  const int16_t length = std::max(grid_width, grid_height);
  auto* buffer = reinterpret_cast<uint32_t*>(NewPtr(Size(length) * 4));
  // If the allocation fails, the margins are left as they were.
  if (buffer == nullptr) return;
  // ORing in the top byte makes the background pixels opaque.
  fill_longs(buffer, uint16_t(length), window_background_colour | 0xFF000000u);
  for (int16_t x = image->width; x < grid_width; ++x) write_pixel_column(grid, 0, x, grid_height, buffer);
  for (int16_t y = image->height; y < grid_height; ++y) write_pixel_row(grid, y, 0, grid_width, buffer);
  DisposePtr(reinterpret_cast<Ptr>(buffer));
}

void visible_image_bounds(const image_record* image, Rect* rect) {
  const Rect& shown = image->visible_image_rect;
  const Point first = {shown.top, shown.left};
  // The last shown pixel is mapped, not the exclusive edge; the +1 below makes the result
  // exclusive again.
  const Point second = {int16_t(shown.bottom - 1), int16_t(shown.right - 1)};
  Fixed a[2], b[2];
  window_to_image_point(image, &first, a);
  window_to_image_point(image, &second, b);
  *rect = Rect{int16_t(a[1] >> 16), int16_t(a[0] >> 16), int16_t((b[1] >> 16) + 1), int16_t((b[0] >> 16) + 1)};
}
