// One step of a light marker dragged on the lighting page, in microseconds: the light turned to
// the point under the mouse, the shading tables rebuilt for ten lights and the 100 x 100 preview
// sphere lit again from them. The reference is OSMesa lighting a sphere of 10k triangles with
// eight lights (its most), one of them turned each frame, at the same size.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/scene3d/bench_sphere.h"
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
  const std::vector<triangle_record> mesh = sphere_mesh(rings_for(10000));
  std::vector<float> corners, normals;
  for (const triangle_record& t : mesh)
    for (int k = 0; k < 3; ++k) {
      corners.insert(corners.end(), {t.position[k].x, t.position[k].y, t.position[k].z});
      normals.insert(normals.end(), {t.vertex_normal[k].x, t.vertex_normal[k].y, t.vertex_normal[k].z});
    }
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  std::vector<uint8_t> frame(4 * size_t{preview_side} * size_t{preview_side});
  if (!context || !OSMesaMakeCurrent(context, frame.data(), GL_UNSIGNED_BYTE, preview_side, preview_side)) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  glViewport(0, 0, preview_side, preview_side);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1, 1, -1, 1, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  const float dim[4] = {0.3f, 0.3f, 0.3f, 1};
  for (int i = 0; i < reference_lights; ++i) {
    const float a = float(i) * 0.7853982f;
    const float position[4] = {0.5f * std::cos(a), 0.5f * std::sin(a), 0.7f, 0};
    glEnable(GLenum(GL_LIGHT0 + i));
    glLightfv(GLenum(GL_LIGHT0 + i), GL_POSITION, position);
    glLightfv(GLenum(GL_LIGHT0 + i), GL_DIFFUSE, dim);
    glLightfv(GLenum(GL_LIGHT0 + i), GL_SPECULAR, dim);
  }
  const float specular[4] = {0.4f, 0.4f, 0.4f, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 32);
  glShadeModel(GL_SMOOTH);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, corners.data());
  glNormalPointer(GL_FLOAT, 0, normals.data());

  int64_t step = 0;
  for (auto _ : state) {
    float px, py;
    drag_point(step++, &px, &py);
    const float turned[4] = {px, py, std::sqrt(std::max(0.0f, 1 - px * px - py * py)), 0};
    glLightfv(GL_LIGHT0, GL_POSITION, turned);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(mesh.size() * 3));
    glFinish();
    benchmark::DoNotOptimize(frame.data());
  }
  OSMesaDestroyContext(context);
}

}  // namespace

BENCHMARK(BM_MarkerDragStep)->Name("light_marker_drag_step/tarnwick")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OSMesaLitSphere)->Name("light_marker_drag_step/reference")->Unit(benchmark::kMicrosecond);
