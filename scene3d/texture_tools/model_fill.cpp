// The fill on a model: the paint bucket's click carried to the texel under the pointer. A flood
// takes the texel's colour for its range and, while the button is down, widens it with the texels
// the pointer passes over on the same texture.
#include "effects/effect_neighbours.h"
#include "effects/fill/apply_fill.h"
#include "effects/fill/bucket_tool.h"
#include "effects/fill/flood_fill.h"
#include "imagestore/view/view_services.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/painting/screen_to_texture.h"
#include "scene3d/scene.h"
#include "scene3d/texture_tools/model_texture_tools.h"
#include "scene3d/windows/model_windows.h"
#include "toolbox/events/events.h"
#include "toolbox/windows.h"

namespace {

// The texel of the document relative to the fill image (a floater's own pixels).
Point in_fill_image(Point texel) {
  if (fill_state.image == fill_state.document) return texel;
  return {int16_t(texel.v - fill_state.image->header.bounds.top), int16_t(texel.h - fill_state.image->header.bounds.left)};
}

void widen_while_down(const scene_record* scene, image_record* texture) {
  Point last = {-1, -1};
  while (StillDown()) {
    SetPort(current_model_window);
    Point mouse;
    GetMouse(&mouse);
    if (mouse.h == last.h && mouse.v == last.v) continue;
    last = mouse;
    Point texel;
    image_record* image = nullptr;
    int16_t slot = -1;
    if (screen_to_texture(scene, mouse, &texel, &image, &slot) && image == texture)
      widen_fill_range_around(in_fill_image(texel), true);
  }
}

}  // namespace

void model_fill_click(EventRecord* event) {
  if (!prepare_model_paint_target(event)) return;
  scene_record* scene = current_scene();
  SetPort(current_model_window);
  Point texel;
  image_record* texture = nullptr;
  int16_t slot = -1;
  if (!screen_to_texture(scene, event->where, &texel, &texture, &slot) || texture == nullptr) return;
  if (!make_texture_current(texture) || !choose_fill_target(texture)) return;
  const Point at = in_fill_image(texel);
  if (fill_target == fill_flood) {
    effect_hooks.set_color_range(get_pixel_wrapped(fill_state.image, at.h, at.v));
    if (!still_default(effect_hooks, &effect_neighbours::widen_color_range)) {
      widen_fill_range_around(at, false);
      widen_while_down(scene, texture);
    }
    effect_hooks.build_color_range();
  }
  apply_fill(at.h, at.v);
}
