// Rendering a lit sphere of 10k and 100k triangles into a 640 x 480 model window, in
// milliseconds a frame of wall time: clearing the view pixels, projecting and rasterising every
// triangle, shading every pixel and copying the rows into the window, as a camera move does;
// and the 10k sphere rendered into a 2000 x 2000 image (Render Model to Image), straight and
// anti-aliased at factor 4, band by band into the image's tiles. The reference is the same mesh
// drawn by OSMesa's llvmpipe (Gouraud-lit, depth-tested) at the same size. Both sides draw on
// bench_threads threads: the renderer's thread count, and llvmpipe's LP_NUM_THREADS.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/scene3d/bench_sphere.h"
#include "bench/scene3d/osmesa_sphere.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "scene3d/render/render_into_image.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/render_threads.h"
#include "scene3d/render/render_view.h"
#include "toolbox/files.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int image_side = 2000;
constexpr int bench_threads = 4;

// llvmpipe reads LP_NUM_THREADS once, when the first context is made: both counts are set
// before any benchmark runs.
const bool threads_set = [] {
  setenv("LP_NUM_THREADS", std::to_string(bench_threads).c_str(), 1);
  set_render_thread_count(bench_threads);
  return true;
}();

GWorldPtr sphere_window = nullptr;

template <int triangles>
void BM_RenderView(benchmark::State& state) {
  InitGraf();
  const Rect bounds{0, 0, sphere_view_height, sphere_view_width};
  if (!sphere_window && NewGWorld(&sphere_window, 32, &bounds, nullptr, nullptr, 0) != noErr)
    return state.SkipWithError("no window");
  scene_record* scene = new_sphere_scene(triangles, false);
  render_hooks.model_window_port = [](scene_record*) {
    SetGWorld(sphere_window, nullptr);
    return reinterpret_cast<GrafPtr>(sphere_window);
  };
  set_view_render_proc(scene, render_full);
  for (auto _ : state) {
    clear_and_rasterize_scene();
    render_view();
  }
  render_hooks.model_window_port = answers_none<GrafPort>;
  dispose_scene_record(scene);
}

// Render Model to Image of the 10k sphere at image_side x image_side: factor 1 straight into
// the image, otherwise oversampled by factor and averaged, both options on.
template <int factor>
void BM_RenderToImage(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  init_file_manager(folder.string(), folder.string());
  discard_tile_pool();
  const int32_t tiles_across = (image_side + tile_side - 1) / tile_side;
  heap_budget_set(heap_bytes_in_use() + Size(tiles_across * tiles_across + 40) * tile_buffer_bytes + 200'000'000);
  init_tile_pool();
  scene_record* scene = new_sphere_scene(10000, true);
  image_record* image = new_image(image_side, image_side, nullptr);
  for (auto _ : state) {
    const bool rendered = factor == 1 ? render_scene_into_image(image) : render_scene_oversampled(image, factor, 1, 1);
    if (!rendered) state.SkipWithError("the render failed");
  }
  dispose_image_record(image);
  dispose_scene_record(scene);
  discard_tile_pool();
}

template <int triangles, int width, int height>
void BM_OSMesaView(benchmark::State& state) {
  osmesa_sphere_view view(triangles, width, height, 1.1);
  if (!view.ready()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  glEnable(GL_LIGHT0);
  const float light[4] = {0.3f, 0.4f, 0.8660254f, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  for (auto _ : state) {
    view.draw();
    benchmark::DoNotOptimize(view.frame());
  }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_RenderView, 10000)
    ->Name("render_view_10k/tarnwick")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OSMesaView, 10000, sphere_view_width, sphere_view_height)
    ->Name("render_view_10k/reference")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RenderView, 100000)
    ->Name("render_view_100k/tarnwick")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OSMesaView, 100000, sphere_view_width, sphere_view_height)
    ->Name("render_view_100k/reference")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RenderToImage, 1)->Name("render_to_image_2000/straight")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RenderToImage, 4)->Name("render_to_image_2000/factor_4")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OSMesaView, 10000, image_side, image_side)
    ->Name("render_to_image_2000/reference")
    ->Unit(benchmark::kMillisecond);
