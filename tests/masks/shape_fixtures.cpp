/*
 * Builds test shapes through the shape store and renders them: straight-edged paths from pixel
 * points, rectangle and oval shapes, linked sub-shapes, and disposal. Renders go into a buffer
 * prefilled with 0xFF000000, so untouched pixels read as mask 255.
 */
#include "tests/masks/shape_fixtures.h"

#include "masks/shape_render/shape_renderer.h"
#include "toolbox/memory.h"

namespace {
// Pixels to 16.16 fixed, for example 2.5 → 163840.
Fixed pixels(double v) { return Fixed(v * 65536); }
}  // namespace

shape_item* path_shape(std::initializer_list<std::pair<double, double>> points, uint32_t flags, bool open) {
  const int16_t n = int16_t(points.size());
  shape_item* s = create_shape_item(nullptr, shape_path, n, flags | (open ? shape_open : 0));
  s->header.flags = flags | (open ? shape_open : 0);
  shape_point* p = shape_points(s);
  int16_t i = 0;
  for (auto [x, y] : points) {
    p[i] = shape_point{};
    p[i].flags = point_segment | point_corner;
    p[i].anchor = p[i].leaving = {pixels(x), pixels(y)};
    ++i;
  }
  // Each point arrives at the next point's anchor, with the last wrapping to the first. An open
  // path's last point drops point_segment, so it has no closing segment. p[n] repeats point 0.
  for (i = 0; i < n; ++i) p[i].arriving = p[(i + 1) % n].anchor;
  if (open) p[n - 1].flags = point_corner;
  p[n] = p[0];
  return s;
}

shape_item* made_shape(uint16_t type, const Rect& r, uint32_t flags) {
  shape_item* s = create_shape_item(&r, type, 4, flags);
  s->header.flags = flags;
  return s;
}

void add_sub_shape(shape_item* shape, shape_item* sub) { ring_insert_after(shape->sub_shapes.prev, &sub->header.links); }

void free_shape(shape_item* shape) { dispose_shape_item(&shape->header); }

// area is given in document pixels, while destination starts at 0, 0 in the buffer.
rendered render(shape_item* shape, int16_t left, int16_t top, int16_t width, int16_t height, uint8_t stroke) {
  rendered out{width, height, std::vector<uint32_t>(size_t(width) * height, 0xFF000000u), false};
  const Rect area = {top, left, int16_t(top + height), int16_t(left + width)};
  const Rect destination = {0, 0, height, width};
  out.drawn = render_shape(&shape->header, area, 1, out.pixels.data(), width, destination, stroke, true);
  return out;
}
