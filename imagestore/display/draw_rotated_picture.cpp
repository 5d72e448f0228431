// The turned document drawing: band by band through a band buffer, each tile prepared as in the
// unrotated drawing, then scan-converted into the band and sampled at the nearest pixel.
#include <algorithm>
#include <limits>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/display/document_drawing.h"
#include "imagestore/display/view_drawing.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "shell/messages.h"
#include "shell/pixel_maps.h"
#include "shell/rects.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

// The band's pixel count bounds both the band's height and its block.
constexpr int32_t band_capacity = 16'384;  // pixels
constexpr int index_rows = 121, index_columns = 128;
constexpr Fixed half_pixel = 32768;
constexpr Fixed axis_slope_limit = 255;

// Kept from the first use to the end of the run.
struct band_state {
  // These buffers are allocated once and then reused by every later drawing.
  uint32_t* pixels;
  PixMapHandle map;
  // A fixed row stride of index_columns lets the inner loop find a display pixel's offset in a
  // packed size x size tile without multiplying by size.
  uint16_t* index;  // index_rows x index_columns: entry [r][k] = r x size + k
  int16_t index_size;
};
band_state band = {};

bool ensure_band_buffers(int16_t size) {
  if (band.pixels == nullptr) {
    // Room is asked of ensure_memory before the block is made.
    if (!ensure_memory(band_capacity * 4)) return false;
    band.pixels = reinterpret_cast<uint32_t*>(NewPtr(band_capacity * 4));
    if (band.pixels == nullptr) return false;
  }
  if (band.map == nullptr && (band.map = new_pixmap32_header()) == nullptr) return false;
  if (band.index == nullptr) {
    band.index = reinterpret_cast<uint16_t*>(NewPtr(index_rows * index_columns * 2));
    if (band.index == nullptr) return false;
  }
  // Rebuilt only when the display side changes; for example, size 60 makes entry [2][5] equal 2 x
  // 60 + 5 = 125.
  if (band.index_size != size) {
    for (int r = 0; r < size; ++r)
      for (int k = 0; k < size; ++k) band.index[r * index_columns + k] = uint16_t(r * size + k);
    band.index_size = size;
  }
  return true;
}

// The scan conversion's view constants.
struct scan_view {
  // Horizontal travel per window row of the tile's two edge directions, in Fixed.
  Fixed left_slope, right_slope;
  // Set when either slope is below 255 in Fixed units, under 1/256 pixel per row, so the turned
  // tile is treated as upright.
  bool near_axis;
  Fixed du, dv;  // display-tile steps per window pixel to the right
};

// At a quarter turn the tangent or cotangent is FixDiv's overflow value; the most negative one
// is taken one step nearer 0, so that negating it and taking its size stay in range.
Fixed negatable(Fixed slope) { return std::max(slope, -std::numeric_limits<Fixed>::max()); }

scan_view scan_view_of(const image_record* image, int16_t step) {
  const Fixed a = image->view_matrix[0], b = image->view_matrix[1];
  // When the matrix's first two entries differ in sign, the slopes are the negated tangent and
  // cotangent; otherwise they are the cotangent and tangent.
  const bool turned_slopes = (a < 0) != (b < 0);  // the rows of the table where the slopes are negated tan, cot
  const Fixed tan = negatable(image->view_tan), cot = negatable(image->view_cot);
  scan_view v;
  v.left_slope = turned_slopes ? -tan : cot;
  v.right_slope = turned_slopes ? -cot : tan;
  v.near_axis = std::abs(v.left_slope) < axis_slope_limit || std::abs(v.right_slope) < axis_slope_limit;
  // Dividing by step turns image-pixel steps into display-tile steps, which are the units of
  // shown.pixels.
  v.du = image->view_inverse[0] / step;
  v.dv = image->view_inverse[2] / step;
  return v;
}

struct band_rect {
  Rect rect;
  int16_t width;
};

// Paints the window pixels of the band whose samples fall inside the tile.
void scan_tile(const image_record* image, const scan_view& view, const band_rect& b, int16_t column, int16_t row,
               int16_t step, const shown_tile& shown) {
  const int16_t tile_top = int16_t(row * tile_side), tile_left = int16_t(column * tile_side);
  const Rect whole = {tile_top, tile_left, int16_t(tile_top + tile_side), int16_t(tile_left + tile_side)};
  Fixed corners[4][2], sorted[4][2];
  image_rect_corners_to_window(image, whole, corners);
  Rect box;
  fixed_corners_bounds(corners, &box);
  sort_corners_by_row(corners, sorted);
  const Fixed* top = sorted[0];
  // Of the two middle corners, the one further left bounds the left edge and the other the right.
  const bool first_left = sorted[1][0] < sorted[2][0];
  const Fixed* left_middle = first_left ? sorted[1] : sorted[2];
  const Fixed* right_middle = first_left ? sorted[2] : sorted[1];
  const Fixed start_y = Fixed(box.top) * 65536;
  Fixed left, right;
  if (view.near_axis) {
    // Near an axis the span is a fixed width set by the middle corners plus half a pixel each
    // side; the sample test below trims it.
    left = std::min(sorted[1][0], sorted[2][0]) - half_pixel;
    right = std::max(sorted[1][0], sorted[2][0]) + half_pixel;
  } else {
    // The span starts from the top corner, opened by half a pixel and by each slope over the top
    // corner's distance below the box's first row.
    left = top[0] - half_pixel - FixMul(view.left_slope, top[1] - start_y);
    right = top[0] + half_pixel + FixMul(view.right_slope, top[1] - start_y);
  }
  const int16_t s = int16_t(tile_side / step);
  // On the last column or row only the image's real pixels count, so samples past the image's edge
  // leave the background.
  const int32_t u_limit = (column == image->image_grid.columns - 1 ? (image->width - tile_left) / step : s) * 65536;
  const int32_t v_limit = (row == image->image_grid.rows - 1 ? (image->height - tile_top) / step : s) * 65536;
  bool left_turned = false, right_turned = false;
  const int16_t last = std::min(box.bottom, b.rect.bottom);
  for (int16_t y = box.top; y < last; ++y) {
    if (y >= b.rect.top) {
      // The span is clipped to the band, so rows and pixels outside it are never written.
      const int16_t x0 = int16_t(std::max<int32_t>(left >> 16, b.rect.left));
      const int16_t x1 = int16_t(std::min<int32_t>((right >> 16) + 1, b.rect.right));
      if (x0 < x1) {
        const Point first = {y, x0};
        Fixed at[2];
        window_to_image_point(image, &first, at);
        // u and v are the first pixel's position inside the tile in display pixels (Fixed); each
        // step right adds du and dv.
        int32_t u = (at[0] - Fixed(tile_left) * 65536) / step;
        int32_t v = (at[1] - Fixed(tile_top) * 65536) / step;
        // The band is packed with a row pitch of its width.
        uint32_t* out = band.pixels + int32_t(y - b.rect.top) * b.width + (x0 - b.rect.left);
        for (int16_t x = x0; x < x1; ++x, ++out, u += view.du, v += view.dv) {
          // One unsigned test per limit also refuses negative values.
          if (uint32_t(u) < uint32_t(u_limit) && uint32_t(v) < uint32_t(v_limit))
            *out = shown.pixels[band.index[(v >> 16) * index_columns + (u >> 16)]];
        }
      }
    }
    // A near-axis span stays the same width on every row.
    if (view.near_axis) continue;
    const Fixed next_y = Fixed(y + 1) * 65536;
    if (left_turned) {
      left += view.right_slope;
    } else {
      // Until the left middle corner, the left bound follows the upper-left edge; it is held from
      // passing that corner by more than half a pixel.
      left -= view.left_slope;
      if (next_y > left_middle[1]) {
        // Past the corner it follows the lower-left edge, which is parallel to the upper-right
        // edge and so uses the right slope.
        left = left_middle[0] - half_pixel + FixMul(view.right_slope, next_y - left_middle[1]);
        left_turned = true;
      } else {
        left = std::max(left, left_middle[0] - half_pixel);
      }
    }
    if (right_turned) {
      right -= view.left_slope;
    } else {
      // The right bound follows the upper-right edge in the same way, then the lower-right edge,
      // which uses the left slope.
      right += view.right_slope;
      if (next_y > right_middle[1]) {
        right = right_middle[0] + half_pixel - FixMul(view.left_slope, next_y - right_middle[1]);
        right_turned = true;
      } else {
        right = std::min(right, right_middle[0] + half_pixel);
      }
    }
  }
}

}  // namespace

bool draw_rotated_picture(image_record* image, const Rect* rect, RgnHandle region) {
  // Only image records are drawn; the result is false because the drawing was not stopped.
  if (image->header.kind != cruiser_image) {
    debug_message("draw_rotated_picture doesn't yet handle anything but real pictures");
    return false;
  }
  auto* port = static_cast<GrafPtr>(image->window);
  view_drawing d;
  const bool ready = begin_view_drawing(&d, image, true);
  const scan_view view = scan_view_of(image, d.step);
  SetPort(port);
  // Without a rect the whole visible image area is drawn; with one, the bounds of its turned
  // corners are clipped to that area.
  Rect window_rect = image->visible_image_rect;
  if (rect != nullptr) {
    Fixed corners[4][2];
    image_rect_corners_to_window(image, *rect, corners);
    fixed_corners_bounds(corners, &window_rect);
    intersect_rect_into(image->visible_image_rect, &window_rect);
  }
  bool stopped = false;
  const int16_t width = int16_t(window_rect.right - window_rect.left);
  const int16_t height = int16_t(window_rect.bottom - window_rect.top);
  // With no band buffers nothing is drawn, and the view drawing is still ended below.
  if (ready && width > 0 && height > 0 && ensure_band_buffers(d.display_side)) {
    // For example, width 500 and height 400 make 200,000 pixels, over the capacity, so each band
    // is 16384 / 500 = 32 rows.
    const int16_t rows = int16_t(int32_t(height) * width > band_capacity ? band_capacity / width : height);
    // The map's bounds are set once; a shorter last band copies only its own rows (see source
    // below).
    set_pixmap32_bounds(band.map, rows, width, reinterpret_cast<Ptr>(band.pixels));
    clip_to_view(image, false);
    const Rect image_bounds = {0, 0, image->height, image->width};
    const uint32_t background = window_background_colour;
    for (int16_t band_top = window_rect.top; band_top < window_rect.bottom; band_top = int16_t(band_top + rows)) {
      const band_rect b = {{band_top, window_rect.left, std::min<int16_t>(int16_t(band_top + rows), window_rect.bottom),
                            window_rect.right},
                           width};
      Fixed corners[4][2];
      // The band's window rectangle, turned back into the image and clipped to it, gives the tiles
      // that can reach this band.
      window_rect_corners_to_image(image, b.rect, corners);
      Rect area;
      fixed_corners_bounds(corners, &area);
      intersect_rect_into(image_bounds, &area);
      // Pixels that no sample reaches, such as the corners outside the image, keep the background
      // colour.
      if (!stopped) fill_longs_long(band.pixels, int32_t(rows) * width, background);
      // The test on area stops the loop when the band lies wholly outside the image.
      for (int16_t row = int16_t(area.top / tile_side); area.bottom > area.top && row <= (area.bottom - 1) / tile_side; ++row) {
        for (int16_t column = int16_t(area.left / tile_side); area.right > area.left && column <= (area.right - 1) / tile_side;
             ++column) {
          Rect part, local;
          tile_part(&d, column, row, area, &part, &local);
          const Rect whole = {int16_t(row * tile_side), int16_t(column * tile_side), int16_t((row + 1) * tile_side),
                              int16_t((column + 1) * tile_side)};
          Fixed tile_corners[4][2];
          image_rect_corners_to_window(image, whole, tile_corners);
          Rect box;
          fixed_corners_bounds(tile_corners, &box);
          // A tile is prepared again for each band its turned box crosses; tiles missing this band
          // or the visible region are skipped.
          if (!RectInRgn(&box, port->visRgn) || !rects_intersect(box, b.rect)) continue;
          if (region != nullptr && !stopped) stopped = user_event_pending();
          if (stopped) {
            // Every tile left undrawn adds its whole window box to the region.
            add_undrawn_area(region, box, port->visRgn);
            continue;
          }
          shown_tile shown;
          if (!prepare_tile(&d, column, row, part, local, &shown)) continue;
          scan_tile(image, view, b, column, row, d.step, shown);
        }
      }
      // A band that was stopped is not copied, so its partial contents never reach the window.
      if (stopped) continue;
      const Rect source = {0, 0, int16_t(b.rect.bottom - b.rect.top), width};
      CopyBits(reinterpret_cast<const BitMap*>(*band.map), &port->portBits, &source, &b.rect, ditherCopy, nullptr);
    }
  }
  end_view_drawing(&d);
  finish_view_drawing(image);
  return stopped;
}
