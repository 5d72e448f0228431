/*
 * Holds the renderer's hook table. install_renderer fills it together with the scene's hook table,
 * and until then every entry keeps its default. texture_texels is the renderer's way to a texture:
 * an image's copied texture comes first, and the texel_source_of hook is asked only when there is
 * none.
 */
#include "scene3d/render/render_hooks.h"

#include "imagestore/sampling/bilinear.h"
#include "scene3d/dialogs/lighting_set_dialog.h"
#include "scene3d/render/image_texels.h"
#include "scene3d/render/render_threads.h"
#include "scene3d/render/render_view.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texture_bands.h"
#include "scene3d/render/texture_images.h"
#include "scene3d/render/view_rasterizer.h"
#include "scene3d/scene_hooks.h"
#include "shell/program_state.h"
#include "toolbox/color_picker.h"

render_hooks_table render_hooks{};

bool texture_texels(image_record* image, texel_source& source) {
  if (!image) return false;
  if (const texel_source* copy = copied_texture(image)) {
    source = *copy;
    return true;
  }
  return render_hooks.texel_source_of(image, source);
}

void install_renderer() {
  render_hooks.texel_source_of = image_texel_source;
  // Lambdas adapt the image store and the colour picker to the hook signatures. pick_color reports
  // OK when GetColor returns nonzero.
  render_hooks.sample_bilinear_rgb16 = [](image_record* image, int32_t u, int32_t v, uint16_t rgb[3]) {
    sample_bilinear_rgb16(image, u, v, rgb);
  };
  scene_hooks.rasterize_triangle = rasterize_triangle;
  scene_hooks.begin_triangle_batch = begin_triangle_batch;
  scene_hooks.clear_in_triangle_batch = clear_in_triangle_batch;
  scene_hooks.draw_triangle_batch = draw_triangle_batch;
  scene_hooks.draw_view = draw_scene_view;
  scene_hooks.mark_visible_texture_bands = mark_visible_texture_bands;
  scene_hooks.rebuild_shading = rebuild_shading;
  render_hooks.pick_color = [](ConstStr255Param prompt, const RGBColor& preset, RGBColor& chosen) {
    return GetColor(Point{0, 0}, prompt, &preset, &chosen) != 0;
  };
  render_hooks.preferences_file = [] { return preferences_file; };
  render_hooks.ask_lighting_set_name = ask_lighting_set_name;
  render_hooks.run_lighting_set_dialog = lighting_set_dialog;
}
