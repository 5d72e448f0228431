// The view in its window: matrices, scroll extent, view position and scrolling.
#include "imagestore/view/view_placement.h"

#include <algorithm>
#include <cstdlib>

#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/windows.h"

namespace {

// A provisional scroll size, held only while the image's extent is measured and then replaced by
// the real size.
constexpr int32_t measuring_extent = 30000;
// Pixels taken off the top and left of the scroll clip when rulers are shown, so the rulers are
// not moved with the picture.
constexpr int16_t ruler_band = 15;

int32_t view_height(const image_record* image) { return image->view_rect.bottom - image->view_rect.top; }
int32_t view_width(const image_record* image) { return image->view_rect.right - image->view_rect.left; }

// Keeps view-relative coordinates inside the 16-bit Rect range instead of letting them wrap.
int16_t clamp_coordinate(int32_t value) { return int16_t(std::clamp<int32_t>(value, -32767, 32767)); }

// The view matrix and its inverse: the rotation scaled by the zoom step, the inverse its
// transpose scaled the other way.
void compute_view_matrices(image_record* image) {
  const Fixed* r = image->view_rotation;
  const Fixed transpose[4] = {r[0], r[2], r[1], r[3]};
  const int16_t zoom = image->zoom_index;
  // A zero zoom index keeps the bare rotation; a negative index divides the matrix by the step and
  // a positive one multiplies it, the inverse doing the opposite (a step of 2 at a positive index
  // doubles the matrix and halves the inverse).
  const int32_t step = zoom_step(zoom);
  for (int i = 0; i < 4; ++i) {
    if (zoom == 0) {
      image->view_matrix[i] = r[i];
      image->view_inverse[i] = transpose[i];
    } else if (zoom < 0) {
      image->view_matrix[i] = r[i] / step;
      image->view_inverse[i] = transpose[i] * step;
    } else {
      image->view_matrix[i] = r[i] * step;
      image->view_inverse[i] = transpose[i] / step;
    }
  }
}

// The view's rectangle in scroll space around image_center, pushed back inside the space; the
// centre follows the push.
void place_view_in_scroll(image_record* image) {
  int32_t v, h;
  image_to_scroll_point(image, image->image_center, &v, &h);
  const int32_t height = view_height(image), width = view_width(image);
  // With a view 400 high and v at 100, top is -100, so v moves to 200 and top to 0; the lower edge
  // is pushed back the same way.
  int32_t top = v - height / 2, left = h - width / 2;
  if (top < 0) {
    v -= top;
    top = 0;
  }
  if (left < 0) {
    h -= left;
    left = 0;
  }
  if (top + height > image->scroll_height) {
    const int32_t excess = top + height - image->scroll_height;
    top -= excess;
    v -= excess;
  }
  if (left + width > image->scroll_width) {
    const int32_t excess = left + width - image->scroll_width;
    left -= excess;
    h -= excess;
  }
  image->view_in_scroll.min = {top, left};
  image->view_in_scroll.max = {top + height, left + width};
  scroll_point_to_image(image, v, h, image->image_center);
}

}  // namespace

void compute_scroll_extent(image_record* image) {
  // Margins of four fifths of the view on each side: a view 500 high gives 400, so an image extent
  // 1000 high makes the scroll height 1800.
  image->scroll_margin_v = view_height(image) * 4 / 5;
  image->scroll_margin_h = view_width(image) * 4 / 5;
  image->scroll_height = measuring_extent;
  image->scroll_width = measuring_extent;
  // The origin is zeroed before measuring so the extent comes out relative to it.
  image->scroll_origin[0] = image->scroll_origin[1] = 0;
  long_rect extent;
  image_rect_to_scroll(image, nullptr, &extent);
  image->scroll_height = 2 * image->scroll_margin_v + (extent.max.first - extent.min.first);
  image->scroll_width = 2 * image->scroll_margin_h + (extent.max.second - extent.min.second);
  // Smallest factor that brings the larger scroll size within 32767: 1800 gives 1, 70000 gives 3.
  image->scroll_scale = int16_t(std::max(image->scroll_height, image->scroll_width) / 32767 + 1);
}

void compute_visible_image_rect(image_record* image) {
  long_rect extent;
  image_rect_to_scroll(image, nullptr, &extent);
  const long_point& view = image->view_in_scroll.min;
  // The image's extent relative to the view's top left; where it misses the view, the visible
  // rectangle becomes empty.
  Rect shown = {clamp_coordinate(extent.min.first - view.first), clamp_coordinate(extent.min.second - view.second),
                clamp_coordinate(extent.max.first - view.first), clamp_coordinate(extent.max.second - view.second)};
  if (!SectRect(&shown, &image->view_rect, &image->visible_image_rect)) image->visible_image_rect = Rect{0, 0, 0, 0};
}

void update_view_transform(image_record* image, bool invalidate) {
  WindowPtr window = static_cast<WindowPtr>(image->window);
  if (window) SetPort(window);
  // The order matters: the extent uses the new matrices, placement clamps against the new scroll
  // size, and the visible rectangle uses the new placement.
  compute_view_matrices(image);
  compute_scroll_extent(image);
  place_view_in_scroll(image);
  compute_visible_image_rect(image);
  if (window && invalidate) InvalRect(&window->portRect);
  if (image->header.selected) image_rect_to_window(image, &image->header.bounds, &image->selection_window_rect);
}

void scroll_view_by(WindowPtr window, image_record* image, int32_t dh, int32_t dv) {
  const long_rect& view = image->view_in_scroll;
  // Limits the move to what stays inside scroll space: with the view's top at 100, a dv of -300
  // becomes -100.
  dv = std::clamp<int32_t>(dv, -view.min.first, image->scroll_height - view.max.first);
  dh = std::clamp<int32_t>(dh, -view.min.second, image->scroll_width - view.max.second);
  if (dh == 0 && dv == 0) return;
  SetPort(window);
  int32_t centre[2];
  image_to_scroll_subpixel(image, image->image_center, centre);
  // The centre, in 1/256-pixel units, is rounded to a whole pixel before moving by whole pixels.
  centre[0] = ((centre[0] + 128) & ~255) + dh * 256;
  centre[1] = ((centre[1] + 128) & ~255) + dv * 256;
  scroll_subpixel_to_image(image, centre, image->image_center);
  // Layer items may lie beyond the image, over the margins: then the whole view moves.
  const Rect before = ring_is_empty(&image->header.children) ? image->visible_image_rect : image->view_rect;
  update_view_transform(image, false);
  // A move smaller than the view shifts the drawn pixels and invalidates only the uncovered strip;
  // a larger one redraws the whole view, as does a failed NewRgn.
  if (std::abs(dv) < view_height(image) && std::abs(dh) < view_width(image)) {
    Rect clip = image->view_rect;
    if (image->ruler && image->ruler->shown) {
      clip.top = int16_t(clip.top + ruler_band);
      clip.left = int16_t(clip.left + ruler_band);
    }
    ClipRect(&clip);
    Rect moved;
    UnionRect(&image->visible_image_rect, &before, &moved);
    InsetRect(&moved, -1, -1);
    RgnHandle uncovered = NewRgn();
    if (uncovered) {
      ScrollRect(&moved, int16_t(-dh), int16_t(-dv), uncovered);
      InvalRgn(uncovered);
      DisposeRgn(uncovered);
    } else {
      InvalRect(&image->view_rect);
    }
    // Restores the full-port clip that the ruler-trimmed clip replaced.
    ClipRect(&window->portRect);
    if (image->header.selected) image_rect_to_window(image, &image->header.bounds, &image->selection_window_rect);
  } else {
    InvalRect(&image->view_rect);
  }
  // The rulers' graduation moved with the view.
  view_hooks.draw_rulers(image);
}
