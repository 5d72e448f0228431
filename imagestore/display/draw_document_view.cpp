// The unrotated document drawing: every visible tile prepared and copied to the window.
#include "imagestore/display/document_drawing.h"

#include "imagestore/display/view_drawing.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "shell/pixel_maps.h"
#include "shell/rects.h"

namespace {

// The pixel map over the shown pixels: the display block's, or the second one pointed at them.
const BitMap* shown_bits(const shown_tile& shown) {
  // When the tile was prepared in the display block itself, the display map already describes its
  // pixels.
  if (shown.pixels == display_block_pixels()) return reinterpret_cast<const BitMap*>(*display_buffers.display_map);
  // The one second map is pointed again on every call, so it describes only the tile most recently
  // passed here.
  set_pixmap32_bounds(display_buffers.shown_map, tile_side, tile_side,
                      reinterpret_cast<Ptr>(const_cast<uint32_t*>(shown.pixels)));
  return reinterpret_cast<const BitMap*>(*display_buffers.shown_map);
}

}  // namespace

bool draw_document_view(image_record* image, const Rect* rect, RgnHandle region) {
  // Only a whole-image draw writes the dirty tiles first.
  if (rect == nullptr) write_dirty_tiles(&image->image_grid);
  if (image->view_rotated) return draw_rotated_picture(image, rect, region);
  auto* port = static_cast<GrafPtr>(image->window);
  view_drawing d;
  // When not ready, the tile loop is skipped, but end_view_drawing and finish_view_drawing still
  // run.
  const bool ready = begin_view_drawing(&d, image, false);
  SetPort(port);
  bool stopped = false;
  Rect draw = rect ? *rect : Rect{0, 0, image->height, image->width};
  Rect shown_area;
  visible_image_bounds(image, &shown_area);
  const Rect image_bounds = {0, 0, image->height, image->width};
  if (ready && rects_intersect(draw, shown_area)) {
    // draw is clipped to the shown part and the image, so partial edge tiles are asked only for
    // their real pixels.
    intersect_rect_into(shown_area, &draw);
    intersect_rect_into(image_bounds, &draw);
    clip_to_view(image, true);
    // The last tile index is inclusive: with a side of 120, bottom 250 gives rows up to 249 / 120
    // = 2.
    for (int16_t row = int16_t(draw.top / tile_side); row <= (draw.bottom - 1) / tile_side; ++row) {
      for (int16_t column = int16_t(draw.left / tile_side); column <= (draw.right - 1) / tile_side; ++column) {
        Rect part, local;
        tile_part(&d, column, row, draw, &part, &local);
        const Point top_left = {part.top, part.left}, bottom_right = {part.bottom, part.right};
        Point a, b;
        image_point_to_window_point(image, &top_left, &a);
        image_point_to_window_point(image, &bottom_right, &b);
        const Rect window_rect = {a.v, a.h, b.v, b.h};
        // Tiles with nothing to show, or outside the port's visible region, are neither polled nor
        // added to the region.
        if (EmptyRect(&window_rect) || EmptyRect(&local) || !RectInRgn(&window_rect, port->visRgn)) continue;
        // Once stopped, polling ends and every later visible tile's window area joins the region
        // instead of being drawn.
        if (region != nullptr && !stopped) stopped = user_event_pending();
        if (stopped) {
          add_undrawn_area(region, window_rect, port->visRgn);
          continue;
        }
        shown_tile shown;
        if (!prepare_tile(&d, column, row, part, local, &shown)) continue;
        // CopyBits scales the tile's local rectangle to its window rectangle, dithering as it
        // copies.
        CopyBits(shown_bits(shown), &port->portBits, &shown.local, &window_rect, ditherCopy, nullptr);
      }
    }
  }
  end_view_drawing(&d);
  finish_view_drawing(image);
  return stopped;
}
