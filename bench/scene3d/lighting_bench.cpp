// One step of a light marker dragged on the lighting page, in microseconds: the light turned to
// the point under the mouse, the shading tables rebuilt for ten lights and the 100 x 100 preview
// sphere lit again from them. The reference is OSMesa lighting a sphere of 10k triangles with
// eight lights (its most), one of them turned each frame, at the same size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/scene3d/bench_sphere.h"
#include "bench/scene3d/osmesa_sphere.h"
#include "scene3d/render/lighting_commands.h"
#include "scene3d/render/lighting_palette.h"

namespace {

constexpr int preview_side = 100;
constexpr int lights_dragged = 10, reference_lights = 8;

// The drag's path: a point of the preview disc for each step, round a circle.
void drag_point(int64_t step, float* px, float* py) {
  const float angle = float(step % 64) * 0.0981748f;  // 2 pi / 64
  *px = 0.6f * std::cos(angle);
  *py = 0.6f * std::sin(angle);
}

void BM_MarkerDragStep(benchmark::State& state) {
  install_renderer();
  new_scene(sphere_view_span, sphere_view_span, preview_side, preview_side, 0, 0, 0,
            reinterpret_cast<const unsigned char*>("\x06" "Lights"));
  scene_record* scene = current_scene();
  set_camera(vec3{0, 0, 10}, vec3{0, 0, 0}, vec3{0, 1, 0});
  const float white[3] = {1, 1, 1};
  for (int i = 0; i < lights_dragged; ++i) {
    const float a = float(i) * 0.6283185f;  // spread round the view direction
    add_scene_light(0.3f, {0.5f * std::cos(a), 0.5f * std::sin(a), 0.7f}, white);
  }
  rebuild_shading();
  std::vector<uint32_t> pixels(size_t(preview_side) * preview_side);
  int64_t step = 0;
  for (auto _ : state) {
    float px, py;
    drag_point(step++, &px, &py);
    scene->lights[0].direction = direction_from_preview_point(scene, px, py);
    rebuild_shading();
    render_preview_sphere(scene, pixels.data(), preview_side, preview_side, preview_side);
    benchmark::DoNotOptimize(pixels.data());
  }
  dispose_scene_record(scene);
}

void BM_OSMesaLitSphere(benchmark::State& state) {
  osmesa_sphere_view view(10000, preview_side, preview_side, 1.0);
  if (!view.ready()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  const float dim[4] = {0.3f, 0.3f, 0.3f, 1};
  for (int i = 0; i < reference_lights; ++i) {
    const float a = float(i) * 0.7853982f;
    const float position[4] = {0.5f * std::cos(a), 0.5f * std::sin(a), 0.7f, 0};
    glEnable(GLenum(GL_LIGHT0 + i));
    glLightfv(GLenum(GL_LIGHT0 + i), GL_POSITION, position);
    glLightfv(GLenum(GL_LIGHT0 + i), GL_DIFFUSE, dim);
    glLightfv(GLenum(GL_LIGHT0 + i), GL_SPECULAR, dim);
  }
  int64_t step = 0;
  for (auto _ : state) {
    float px, py;
    drag_point(step++, &px, &py);
    const float turned[4] = {px, py, std::sqrt(std::max(0.0f, 1 - px * px - py * py)), 0};
    glLightfv(GL_LIGHT0, GL_POSITION, turned);
    view.draw();
    benchmark::DoNotOptimize(view.frame());
  }
}

}  // namespace

BENCHMARK(BM_MarkerDragStep)->Name("light_marker_drag_step/tarnwick")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OSMesaLitSphere)->Name("light_marker_drag_step/reference")->Unit(benchmark::kMicrosecond);
