// Drawing 500 filled and stroked glyph-sized shapes (ovals with a hole, stroke 1.5 pixels wide)
// over the 120 x 120 tiles of a 1,000 x 1,000 view, beside cairo filling and stroking the same
// paths into a surface of that size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <vector>

#include "imagestore/composite/composite_method.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_install.h"
#include "masks/shape_items.h"
#include "masks/shape_render/shape_renderer.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

constexpr int16_t view_side = 1000;
constexpr int shape_count = 500;
// The pixel buffer and the step between tiles both use this side, so the tiles in the last row and
// column are clipped to view_side rather than overrunning the view.
constexpr int16_t tile = shape_render_side;

struct glyph_shapes {
  std::vector<shape_item*> shapes;

  glyph_shapes() {
    install_shapes();
    // A fixed-seed linear congruential generator, so every run builds the same 500 shapes;
    // next(range) drops the low 8 bits, which in such a generator repeat quickly, and returns a
    // value from 0 to range - 1.
    uint32_t seed = 12345;
    const auto next = [&](int range) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) % uint32_t(range));
    };
    for (int i = 0; i < shape_count; ++i) {
      // Widths run from 10 to 29 and heights from 14 to 29. The left edge is drawn below view_side
      // - w, so a shape 25 wide starts at most at 974 and ends inside the view.
      const int16_t w = int16_t(10 + next(20)), h = int16_t(14 + next(16));
      const int16_t left = int16_t(next(view_side - w)), top = int16_t(next(view_side - h));
      const Rect r = {top, left, int16_t(top + h), int16_t(left + w)};
      shape_item* s = create_shape_item(&r, shape_oval, 4, 0);
      s->header.flags = shape_filled | shape_stroked;
      s->fill_colour = uint32_t(next(0xFFFFFF));
      s->stroke_colour = 0x202020;
      s->stroke_width = Fixed(1.5 * 65536);
      // The hole is inset by a quarter on each side: a shape 20 x 16 at (left 100, top 50) gets an
      // inner rectangle from (105, 54) to (115, 62), 10 x 8.
      const Rect inner = {int16_t(top + h / 4), int16_t(left + w / 4), int16_t(top + h - h / 4),
                          int16_t(left + w - w / 4)};
      shape_item* hole = create_shape_item(&inner, shape_oval, 4, 0);
      // The hole's points are reversed before it is linked. The cairo reference fills with the
      // winding rule, where an inner contour only cuts a hole if it runs the other way round.
      reverse_shape_points(hole);
      // Inserting after sub_shapes.prev appends the hole at the end of the ring whose head is
      // sub_shapes, the ring add_cairo_outline walks.
      ring_insert_after(s->sub_shapes.prev, &hole->header.links);
      // Bounds are taken after the hole is linked; the tile test in BM_render_shape reads
      // header.bounds.
      shape_bounds(s);
      shapes.push_back(s);
    }
  }
  ~glyph_shapes() {
    // Only top-level shapes are kept in the vector; each hole is reached only through its shape's
    // sub_shapes ring.
    for (shape_item* s : shapes) dispose_shape_item(&s->header);
  }
};

void BM_render_shape(benchmark::State& state) {
  glyph_shapes g;
  // The buffer always holds a full tile, and `tile` is passed as the row pitch even for clipped
  // edge tiles.
  std::vector<uint32_t> pixels(size_t(tile) * tile);
  for (auto _ : state) {
    for (int16_t top = 0; top < view_side; top = int16_t(top + tile)) {
      for (int16_t left = 0; left < view_side; left = int16_t(left + tile)) {
        // With 120-pixel tiles, the last column starts at 960 and is clipped to 1000, making area
        // 40 wide; local is the same size placed at the origin.
        const Rect area = {top, left, std::min<int16_t>(int16_t(top + tile), view_side),
                           std::min<int16_t>(int16_t(left + tile), view_side)};
        const Rect local = {0, 0, int16_t(area.bottom - area.top), int16_t(area.right - area.left)};
        // Each tile starts opaque white, as the reference paints its surface white.
        std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
        for (shape_item* s : g.shapes) {
          Rect part;
          // Shapes whose bounds miss this tile are skipped; `part` is used only for the test.
          if (!SectRect(&s->header.bounds, &area, &part)) continue;
          // Both calls for one shape finish before the next shape is drawn, in the same order as
          // the reference, which fills and then strokes each shape.
          render_shape(&s->header, area, 1, pixels.data(), tile, local, 0, false);
          render_shape(&s->header, area, 1, pixels.data(), tile, local, 1, false);
        }
        benchmark::DoNotOptimize(pixels.data());
      }
    }
  }
  // Items are shapes, not pixels, so both benchmarks report shapes per second.
  state.SetItemsProcessed(int64_t(state.iterations()) * shape_count);
}

void add_cairo_outline(cairo_t* cr, shape_item* s) {
  const shape_point* p = shape_points(s);
  const auto d = [](Fixed v) { return v / 65536.0; };
  cairo_move_to(cr, d(p[0].anchor.x), d(p[0].anchor.y));
  // Each step draws a curve to p[i + 1], so the point array must hold point_count + 1 entries. The
  // lambda d turns 16.16 fixed into double, for example 0x18000 into 1.5.
  for (int i = 0; i < s->point_count; ++i)
    cairo_curve_to(cr, d(p[i].leaving.x), d(p[i].leaving.y), d(p[i].arriving.x), d(p[i].arriving.y),
                   d(p[i + 1].anchor.x), d(p[i + 1].anchor.y));
  cairo_close_path(cr);
  // Sub-shapes are added to the same path, so one fill covers the outline and its holes together.
  for (ring_node* node = s->sub_shapes.next; node != &s->sub_shapes; node = node->next)
    add_cairo_outline(cr, shape_of_node(node));
}

void BM_reference(benchmark::State& state) {
  glyph_shapes g;
  // The reference draws the whole view at once, without tiles.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view_side, view_side);
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1.5);
  for (auto _ : state) {
    // Painting white clears the previous iteration's drawing.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (shape_item* s : g.shapes) {
      add_cairo_outline(cr, s);
      // Unpacks 0xRRGGBB into channels from 0 to 1: 0x204080 gives 0.125, 0.251 and 0.502.
      cairo_set_source_rgb(cr, (s->fill_colour >> 16) / 255.0, ((s->fill_colour >> 8) & 255) / 255.0,
                           (s->fill_colour & 255) / 255.0);
      // fill_preserve keeps the path for the stroke; cairo_stroke then clears it, so the next
      // shape starts with an empty path.
      cairo_fill_preserve(cr);
      // 0.125 is close to 0x20 / 255 ≈ 0.1255, the stroke_colour given to every shape.
      cairo_set_source_rgb(cr, 0.125, 0.125, 0.125);
      cairo_stroke(cr);
    }
    // Flushing finishes the surface's drawing before its data pointer is taken.
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(int64_t(state.iterations()) * shape_count);
}

BENCHMARK(BM_reference)->Name("shapes_500_view_1000/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_render_shape)->Name("shapes_500_view_1000/render_shape")->Unit(benchmark::kMillisecond);

}  // namespace
