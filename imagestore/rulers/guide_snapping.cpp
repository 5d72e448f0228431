// Points and dragged rectangles snapped onto the current document's guides.
#include <cstdlib>

#include "imagestore/rulers/guides.h"
#include "imagestore/view/view_transform.h"

namespace {

// The first guide of the ring, in ascending order of position, whose test passes.
template <typename Test>
const guide_node* first_guide(const ring_node* ring, Test test) {
  // Walks by prev links from the ring head and treats each node as its guide_node.
  for (const ring_node* node = ring->prev; node != ring; node = node->prev) {
    const auto* guide = reinterpret_cast<const guide_node*>(node);
    if (test(guide)) return guide;
  }
  return nullptr;
}

// The pointer coordinate p snapped for a rectangle of length along one axis whose near edge
// lies offset before the pointer.
int32_t snap_span(const ring_node* ring, int32_t p, int32_t offset, int32_t length) {
  // Strictly nearer than guide_snap_distance, so a gap of exactly 6 does not snap.
  const auto near = [](int32_t a, int32_t b) { return std::abs(a - b) < guide_snap_distance; };
  int32_t snapped = p;
  first_guide(ring, [&](const guide_node* guide) {
    // The fixed position rounded to the nearest image pixel. 10.5 pixels (0xA8000) becomes 11.
    const int32_t g = (guide->position + 0x8000) >> 16;
    // For each guide the near edge, the pointer and the far edge are tried in that order, and the
    // first guide with any hit ends the search. For example, p 105, offset 10, length 40 puts the
    // near edge at 95; a guide at 97 is 2 away, so p becomes 107 and the edge lands on 97.
    if (near(p - offset, g)) snapped = g + offset;
    else if (near(p, g)) snapped = g;
    else if (near(p - offset + length, g)) snapped = g - (length - offset);
    else return false;
    return true;
  });
  return snapped;
}

}  // namespace

bool guide_snap_on(const image_record* document) {
  return document != nullptr && document->guides != nullptr && document->guides->shown && document->guides->snap;
}

// Distances are measured in window pixels by mapping each guide's coordinate back into the window
// beside the point's other coordinate. The point is always rewritten from the image coordinates,
// even on an axis with no guide in reach.
void snap_to_guides(Point* point) {
  const image_record* image = current_document;
  if (image == nullptr || image->guides == nullptr) return;
  Fixed at[2];
  window_to_image_point(image, point, at);
  for (int axis = 0; axis < 2; ++axis) {
    const int16_t window_coordinate = axis == 0 ? point->h : point->v;
    const guide_node* guide = first_guide(&image->guides->rings[axis], [&](const guide_node* g) {
      Fixed guide_point[2] = {at[0], at[1]};
      guide_point[axis] = g->position;
      Point shown;
      image_to_window_point(image, guide_point, &shown);
      return std::abs((axis == 0 ? shown.h : shown.v) - window_coordinate) < guide_snap_distance;
    });
    if (guide != nullptr) at[axis] = guide->position;
  }
  image_to_window_point(image, at, point);
}

// Works in image pixels, so the snapping distance does not change with the view's scale.
void snap_rect_to_guides(Point* point, const Rect& r, int16_t dh, int16_t dv) {
  const image_record* image = current_document;
  if (image == nullptr || image->guides == nullptr) return;
  Point p;
  window_point_to_image_point(image, point, &p);
  const int16_t h = int16_t(snap_span(&image->guides->rings[vertical_guides], p.h, dh, r.right - r.left));
  const int16_t v = int16_t(snap_span(&image->guides->rings[horizontal_guides], p.v, dv, r.bottom - r.top));
  // Point is {v, h}.
  const Point snapped = {v, h};
  image_point_to_window_point(image, &snapped, point);
}

// Only the guide's own axis is written. The other coordinate is left as the caller set it.
void take_guide_position(const guide_node* guide, Fixed point[2], bool vertical) {
  point[vertical ? 0 : 1] = guide->position;
}
