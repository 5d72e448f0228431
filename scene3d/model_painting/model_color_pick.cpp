// The colour pick on a model: the dropper (and Command with the tools that pick) clicked in a
// model window takes the colour of the texture under the pointer, through the view pixels, and
// keeps picking while the mouse moves with the button down. With Option the click gives the
// object under it the current colour as its material colour instead.
#include <algorithm>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/view/view_services.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/tool_registry.h"
#include "materials/current_colours.h"
#include "materials/gradations/gradation.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/painting/screen_to_texture.h"
#include "scene3d/scene.h"
#include "scene3d/windows/model_windows.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {


struct model_pick_state {
  bool active = false;
  scene_record* scene = nullptr;
  bool mask = false;  // Shift: a grey of the texel's mask byte
  Point last = {0, 0};
};
model_pick_state pick;

WindowPtr window_of(scene_record* scene) { return reinterpret_cast<WindowPtr>(scene->window); }

void pick_at(Point where) {
  Point texel;
  image_record* image = nullptr;
  int16_t slot = -1;
  if (!screen_to_texture(pick.scene, where, &texel, &image, &slot) || !image) return;
  const uint32_t pixel = pick.mask ? get_pixel_wrapped(image, texel.h, texel.v)
                                   : composite_pixel_at(image, texel.h, texel.v) & 0xFFFFFF;
  dropper_pick(pixel, pick.mask);
}

// Option-click: the clicked object's material takes the current primary colour.
void colour_object_material(scene_record* scene, Point where) {
  const Rect& port = window_of(scene)->portRect;
  const int16_t h = std::clamp<int16_t>(where.h, port.left, int16_t(port.right - 1));
  const int16_t v = std::clamp<int16_t>(where.v, port.top, int16_t(port.bottom - 1));
  const uint8_t object = scene->view_pixels[int32_t(v) * scene->pixel_width + h].object;
  if (object == 0 || object > scene->object_count) return;
  const int16_t m = scene->objects[object].material;
  if (m < 0 || m >= scene_material_capacity) return;
  material_record& material = scene->materials[m];
  material.color = current_colors.primary;
  for (int c = 0; c < 3; ++c)
    material.color_fixed[c] = int16_t(((current_colors.primary >> (16 - 8 * c)) & 0xFF) * 4096 / 255);
  InvalRect(&port);
}

bool model_color_pick_click(EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || !scene->window || !scene->view_pixels) return false;
  SetPort(window_of(scene));
  if (event->modifiers & optionKey) {
    colour_object_material(scene, event->where);
    return false;
  }
  pick = {true, scene, (event->modifiers & shiftKey) != 0, event->where};
  if (CursHandle cursor = GetCursor(dropper_cursor)) SetCursor(*cursor);
  pick_at(event->where);
  return true;
}

void model_color_pick_drag() {
  if (!pick.active || !pick.scene->window) return;
  SetPort(window_of(pick.scene));
  Point mouse;
  GetMouse(&mouse);
  if (mouse.h == pick.last.h && mouse.v == pick.last.v) return;
  pick.last = mouse;
  pick_at(mouse);
}

// The two-colour gradation follows the colours the pick left.
void model_color_pick_end() {
  pick = {};
  grad_follow_current_colors();
}

constexpr model_tool dropper_on_model = {
    .click = model_color_pick_click, .cursor = answers<int16_t{dropper_cursor}>, .picks = picks_behind::always};

}  // namespace

void install_model_color_pick() {
  register_model_tool(dropper_tool, dropper_on_model);
  model_window_hooks.pick_color_on_model = model_color_pick_click;
  model_window_hooks.track_color_pick_on_model = model_color_pick_drag;
  model_window_hooks.end_color_pick_on_model = model_color_pick_end;
  model_window_hooks.model_color_pick_active = [] { return pick.active; };
}
