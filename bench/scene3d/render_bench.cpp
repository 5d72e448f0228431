// Rendering a lit sphere of 10k and 100k triangles into a 640 x 480 view, in milliseconds a
// frame: clearing the view pixels, projecting and rasterising every triangle, shading every pixel. The
// reference is the same mesh drawn by OSMesa (Gouraud-lit, depth-tested) at the same size.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "scene3d/camera.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_projection.h"
#include "scene3d/scene.h"
#include "scene3d/triangle_store.h"
#include "scene3d/view_buffers.h"
#include "toolbox/memory.h"

namespace {

constexpr int view_width = 640, view_height = 480;
constexpr float pi = 3.14159265f;

// A unit sphere of 4 x rings^2 triangles, corners and outward normals.
std::vector<triangle_record> sphere_mesh(int rings) {
  const auto at = [&](int i, int j) {
    const float theta = pi * float(i) / float(rings), phi = pi * float(j) / float(rings);
    return vec3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
  };
  std::vector<triangle_record> mesh;
  static constexpr int halves[2][3] = {{0, 1, 2}, {0, 2, 3}};
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < 2 * rings; ++j) {
      const vec3 quad[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      for (const auto& corners : halves) {
        triangle_record t{};
        t.object = 1;
        for (int k = 0; k < 3; ++k) t.position[k] = t.vertex_normal[k] = quad[corners[k]];
        mesh.push_back(t);
      }
    }
  return mesh;
}

int rings_for(int triangles) { return int(std::lround(std::sqrt(double(triangles) / 4))); }

template <int triangles>
void BM_RenderView(benchmark::State& state) {
  install_renderer();
  new_scene(2.2f, 2.2f * view_height / view_width, view_width, view_height, 0, 0, 0,
            reinterpret_cast<const unsigned char*>("\x06" "Sphere"));
  scene_record* scene = current_scene();
  set_camera(vec3{0, 0, 10}, vec3{0, 0, 0}, vec3{0, 1, 0});
  const float white[3] = {1, 1, 1};
  add_scene_light(1, {0.3f, 0.4f, 0.8660254f}, white);
  for (const triangle_record& t : sphere_mesh(rings_for(triangles))) add_triangle(t);
  rebuild_shading();
  set_view_render_proc(scene, render_full);
  std::vector<uint32_t> frame(size_t(view_width) * view_height);

  for (auto _ : state) {
    clear_view_pixels(scene);
    rasterize_scene();
    fill_projected_uvs();
    const view_render_proc proc = scene_render_proc(scene);
    view_pixel_record* pixel = scene->view_pixels;
    for (int32_t r = 0; r < view_height; ++r)
      for (int32_t c = 0; c < view_width; ++c, ++pixel)
        frame[size_t(r) * view_width + c] = proc(scene, r, c, r > 0 ? pixel - view_width : nullptr, pixel,
                                                 r < view_height - 1 ? pixel + view_width : nullptr);
    benchmark::DoNotOptimize(frame.data());
  }

  DisposePtr(scene->shading_table);
  free_view_buffers(scene);
  release_triangle_store(scene);
  ring_remove(&scene->links);
  DisposePtr(reinterpret_cast<Ptr>(scene));
  set_current_scene(nullptr);
}

template <int triangles>
void BM_OSMesaView(benchmark::State& state) {
  const std::vector<triangle_record> mesh = sphere_mesh(rings_for(triangles));
  std::vector<float> corners, normals;
  for (const triangle_record& t : mesh)
    for (int k = 0; k < 3; ++k) {
      corners.insert(corners.end(), {t.position[k].x, t.position[k].y, t.position[k].z});
      normals.insert(normals.end(), {t.vertex_normal[k].x, t.vertex_normal[k].y, t.vertex_normal[k].z});
    }
  OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  std::vector<uint8_t> frame(size_t(view_width) * view_height * 4);
  if (!context || !OSMesaMakeCurrent(context, frame.data(), GL_UNSIGNED_BYTE, view_width, view_height)) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  glViewport(0, 0, view_width, view_height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double half_height = 1.1 * view_height / view_width;
  glOrtho(-1.1, 1.1, -half_height, half_height, -10, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const float light[4] = {0.3f, 0.4f, 0.8660254f, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  const float specular[4] = {0.4f, 0.4f, 0.4f, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 32);
  glShadeModel(GL_SMOOTH);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, corners.data());
  glNormalPointer(GL_FLOAT, 0, normals.data());

  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(mesh.size() * 3));
    glFinish();
    benchmark::DoNotOptimize(frame.data());
  }
  OSMesaDestroyContext(context);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_RenderView, 10000)->Name("render_view_10k/tarnwick")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OSMesaView, 10000)->Name("render_view_10k/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_RenderView, 100000)->Name("render_view_100k/tarnwick")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_OSMesaView, 100000)->Name("render_view_100k/reference")->Unit(benchmark::kMillisecond);
