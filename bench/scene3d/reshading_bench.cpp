// Re-shading after one dab on a textured sphere in a 640 x 480 view, beside the full render of
// the same view that it saves.
#include <benchmark/benchmark.h>

#include <vector>

#include "scene3d/camera.h"
#include "imagestore/image/image_record.h"
#include "scene3d/dialogs/channel_texture.h"
#include "scene3d/dialogs/texture_placement.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/render_view.h"
#include "scene3d/render/reshading.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_bands.h"
#include "scene3d/scene.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int32_t texture_width = 512, texture_height = 256;

std::vector<uint32_t>& texels() {
  static std::vector<uint32_t> pixels(size_t(texture_width) * texture_height, 0x00C08040);
  return pixels;
}

void read_texels(const texel_source&, int16_t, int32_t row, int32_t column, int32_t count, uint32_t* pixels) {
  const uint32_t* from = texels().data() + size_t(row) * texture_width + column;
  for (int32_t i = 0; i < count; ++i) pixels[i] = from[i];
}

bool texture_source(image_record* image, texel_source& source) {
  source = {};
  source.image = image;
  source.width = texture_width;
  source.height = texture_height;
  source.wrap_on = 1;
  source.wrap_kind = wrap_tile;
  source.read_row = read_texels;
  return true;
}

GWorldPtr window = nullptr;

// A sphere filling a 640 x 480 view, its colour channel textured around it, shaded once whole.
scene_record* textured_sphere() {
  InitGraf();
  const Rect bounds{0, 0, 480, 640};
  if (!window && NewGWorld(&window, 32, &bounds, nullptr, nullptr, 0) != noErr) return nullptr;
  install_renderer();
  render_hooks.texel_source_of = texture_source;
  render_hooks.model_window_port = [](scene_record*) {
    SetGWorld(window, nullptr);
    return reinterpret_cast<GrafPtr>(window);
  };
  if (!new_sphere_model(2 << 16, 640, 480, 3)) return nullptr;
  scene_record* scene = current_scene();
  fit_camera(scene);
  // The texels come from texture_source; the record only gives the placement its size.
  static image_record texture = {};
  texture.width = texture_width;
  texture.height = texture_height;
  texture_slot& slot = scene->texture_slots[0];
  slot.image = &texture;
  slot.projection = projection_spherical;
  scene->objects[1].channel_slot[0] = 0;
  scene->objects[1].channel_uv_set[0] = 0;
  if (!place_texture_by_default(0, 1)) return nullptr;
  current_map_channel = 0;
  rebuild_shading();
  render_view();
  mark_visible_texture_bands(0);
  return scene;
}

void release(scene_record* scene) {
  dispose_scene_record(scene);
  current_map_channel = -1;
}

// One dab of 24 x 24 texels near the middle of the texture.
void BM_ReshadeAfterOneDab(benchmark::State& state) {
  scene_record* scene = textured_sphere();
  if (!scene) return state.SkipWithError("no textured sphere");
  const Rect dab{116, 244, 140, 268};
  for (auto _ : state) rerender_texture_rect(0, dab);
  release(scene);
}
BENCHMARK(BM_ReshadeAfterOneDab)->Name("Reshading/one_dab");

void BM_FullRender(benchmark::State& state) {
  scene_record* scene = textured_sphere();
  if (!scene) return state.SkipWithError("no textured sphere");
  for (auto _ : state) render_view_rect(scene, Rect{0, 0, 480, 640});
  release(scene);
}
// The yardstick: the whole view shaded again.
BENCHMARK(BM_FullRender)->Name("Reshading/reference");

}  // namespace
