/*
 * Collects a freehand outline's points into the scratch frisket. Each window point is converted to
 * image coordinates and stored at index last_point, with its value at the same index of the
 * parallel values array; it grows the bounds and is marked with an XOR dot. begin_outline_capture
 * must run first, since add_capture_point refuses while last_point is 0. The trail is erased by
 * invalidating the bounds' window area.
 */
#include "masks/outline_capture.h"

#include <algorithm>

#include "imagestore/view/view_transform.h"
#include "masks/scratch_frisket.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// The dot of a captured point, drawn over whatever the window shows; a second dot takes it away.
void xor_dot(frisket_point w) {
  image_record* d = current_document;
  if (d == nullptr || d->window == nullptr) return;
  SetPort(static_cast<GrafPtr>(d->window));
  PenNormal();
  PenMode(patXor);
  // Rounds 16.16 values to the nearest pixel: 0x00038000 (3.5) plus 32768 gives 4 after the shift.
  // The 64-bit add cannot overflow.
  const int16_t h = int16_t((int64_t(w.x) + 32768) >> 16), v = int16_t((int64_t(w.y) + 32768) >> 16);
  MoveTo(h, v);
  // A line to the same point draws one pixel, and XOR means a second draw restores it.
  LineTo(h, v);
}

// Stores the point at the count and counts it.
void store(frisket_point window_point, uint32_t value) {
  frisket_shape* f = scratch_frisket.shape;
  const Fixed from[2] = {window_point.x, window_point.y};
  Fixed p[2];
  window_to_image_fixed(current_document, from, p);
  // The first point seeds the bounds. For later points, else-if is enough because a value cannot
  // be both below min and above max.
  if (f->last_point == 0) {
    f->bounds = {{p[0], p[1]}, {p[0], p[1]}};
  } else {
    if (p[0] < f->bounds.min.first) f->bounds.min.first = p[0];
    else if (p[0] > f->bounds.max.first) f->bounds.max.first = p[0];
    if (p[1] < f->bounds.min.second) f->bounds.min.second = p[1];
    else if (p[1] > f->bounds.max.second) f->bounds.max.second = p[1];
  }
  frisket_points(f)[f->last_point] = {p[0], p[1]};
  // The values block is read as 32-bit entries indexed in step with the points.
  reinterpret_cast<uint32_t*>(*scratch_frisket.values)[f->last_point] = value;
  f->last_point++;
  xor_dot(window_point);
}

}  // namespace

void begin_outline_capture(frisket_point window_point, uint32_t value) {
  frisket_shape* f = scratch_frisket.shape;
  if (f == nullptr || current_document == nullptr) return;
  mark_frisket_locked(f);
  f->last_point = 0;
  store(window_point, value);
}

void add_capture_point(frisket_point window_point, uint32_t value) {
  frisket_shape* f = scratch_frisket.shape;
  // A last_point of 0 or less means no capture has begun; reaching scratch_frisket_points means
  // the store is full, and further points are dropped.
  if (f == nullptr || current_document == nullptr || f->last_point <= 0 || f->last_point >= scratch_frisket_points)
    return;
  store(window_point, value);
}

int16_t captured_point_count() { return scratch_frisket.shape != nullptr ? scratch_frisket.shape->last_point : 0; }

void invalidate_capture_area(image_record* image, const long_rect& box) {
  if (image == nullptr || image->window == nullptr) return;
  const Fixed low[2] = {box.min.first, box.min.second}, high[2] = {box.max.first, box.max.second};
  Point a, b;
  image_to_window_point(image, low, &a);
  image_to_window_point(image, high, &b);
  // Corners are ordered so the rect is well formed whichever way they map, then grown by a pixel
  // to cover dots on the edge.
  Rect r = {std::min(a.v, b.v), std::min(a.h, b.h), std::max(a.v, b.v), std::max(a.h, b.h)};
  InsetRect(&r, -1, -1);
  SetPort(static_cast<GrafPtr>(image->window));
  InvalRect(&r);
}
