// One frame of the wireframe preview of a 10k- and a 100k-triangle sphere at 640 x 480, in
// milliseconds: the buffer cleared, every drawn edge of the sphere's edge list projected and
// drawn, one pixel wide (white) and anti-aliased (half-width 0.65). The reference is cairo
// clearing a surface of that size and stroking the same edges, already projected, without
// anti-aliasing 1 pixel wide and with it 1.3 pixels wide; each edge is stroked on its own, as one
// path of all of them is several times slower still at 100k triangles.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <vector>

#include "bench/scene3d/bench_sphere.h"
#include "scene3d/wireframe/wireframe_preview.h"

namespace {

template <int triangles, uint8_t style>
void BM_Wireframe(benchmark::State& state) {
  scene_record* scene = new_sphere_scene(triangles, true);
  if (!begin_wireframe_preview(0, 0)) state.SkipWithError("no preview buffer");
  for (auto _ : state) {
    draw_wireframe_preview(style);
    benchmark::DoNotOptimize(wireframe_preview_pixels());
  }
  end_wireframe_preview();
  dispose_scene_record(scene);
}

// The drawn edges of the sphere's edge list as buffer points, two a line.
std::vector<vec3> projected_edges(int triangles) {
  scene_record* scene = new_sphere_scene(triangles, true);
  std::vector<vec3> ends;
  const float* positions = geometry_arrays_of(scene->geometry_block).positions;
  const auto* edges = reinterpret_cast<const model_edge_record*>(*scene->edge_list);
  for (int32_t e = 0; e < scene->edge_count; ++e) {
    if (!edges[e].drawn || edges[e].seam) continue;
    for (uint32_t index : {edges[e].lower_position, edges[e].higher_position}) {
      vec3 p{positions[3 * index], positions[3 * index + 1], positions[3 * index + 2]};
      project_point(p);
      p.y = float(sphere_view_height - 1) - p.y;
      ends.push_back(p);
    }
  }
  dispose_scene_record(scene);
  return ends;
}

template <int triangles, bool smooth>
void BM_CairoWireframe(benchmark::State& state) {
  const std::vector<vec3> ends = projected_edges(triangles);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sphere_view_width, sphere_view_height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr, smooth ? 2 * wireframe_half_width : 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    for (size_t i = 0; i + 1 < ends.size(); i += 2) {
      cairo_move_to(cr, ends[i].x + 0.5, ends[i].y + 0.5);
      cairo_line_to(cr, ends[i + 1].x + 0.5, ends[i + 1].y + 0.5);
      cairo_stroke(cr);
    }
    cairo_surface_flush(surface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Wireframe, 10000, wireframe_thin)->Name("wireframe_10k_thin/tarnwick")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CairoWireframe, 10000, false)->Name("wireframe_10k_thin/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Wireframe, 10000, wireframe_thick)->Name("wireframe_10k_smooth/tarnwick")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CairoWireframe, 10000, true)->Name("wireframe_10k_smooth/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Wireframe, 100000, wireframe_thin)->Name("wireframe_100k_thin/tarnwick")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CairoWireframe, 100000, false)->Name("wireframe_100k_thin/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Wireframe, 100000, wireframe_thick)->Name("wireframe_100k_smooth/tarnwick")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_CairoWireframe, 100000, true)->Name("wireframe_100k_smooth/reference")->Unit(benchmark::kMillisecond);
