// The painting click in a model window: the click must land on the selected object, the
// object must have a texture on the current map channel, and the brush must suit the texture's
// document; then the 3D stroke runs while the button is down.
#include <algorithm>

#include "brush/clone_source.h"
#include "brush/stroke_state.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/tool_registry.h"
#include "scene3d/dialogs/map_channel_dialog.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/painting/screen_to_texture.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/painting/texture_wireframe.h"
#include "scene3d/render/render_view.h"
#include "scene3d/render/reshading.h"
#include "scene3d/render/texture_bands.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/windows/model_windows.h"
#include "shell/main_loop/event_loop.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {


void update_3d_view_controls() {
  scene_hooks.update_3d_view_controls();
}

int16_t alert(int16_t (*show)(int16_t), int16_t id) {
  SetCursor(&arrow_cursor);
  return show(id);
}

// The object shown at the click, the point clamped to the view.
uint8_t object_at(const scene_record* scene, Point where) {
  const Rect& port = current_model_window->portRect;
  const int16_t h = std::clamp<int16_t>(where.h, port.left, int16_t(port.right - 1));
  const int16_t v = std::clamp<int16_t>(where.v, port.top, int16_t(port.bottom - 1));
  return scene->view_pixels[int32_t(v) * scene->pixel_width + h].object;
}

// Offers to select the clicked object (Shift adds it to the selection or takes it out); false
// when the user declines.
bool offer_selection(scene_record* scene, const EventRecord* event, uint8_t clicked) {
  if (alert(show_stop_alert, select_object_alert) != 1) return false;
  const bool shift = event->modifiers & shiftKey;
  if (!shift)
    for (int16_t o = 0; o <= scene->object_count && o < scene_object_capacity; ++o) scene->objects[o].selected = 0;
  if (clicked != 0) scene->objects[clicked].selected = shift ? uint8_t(!scene->objects[clicked].selected) : 1;
  redraw_selection_outline();
  update_3d_view_controls();
  adjust_program_menus();
  return true;
}

// No texture on the channel: offers the map channel dialog.
bool offer_texture(scene_record* scene) {
  if (alert(show_stop_alert, no_texture_alert) == 1) {
    map_channel_dialog(0, {open_image_window, close_image_document});
    scene->scene_modified = 1;
  }
  return false;
}

// The first channel on which the object has a texture, or -1.
int16_t first_textured_channel(const object_record& object) {
  for (int16_t k = 0; k < map_channels; ++k)
    if (object.channel_uv_set[k] != -1 && object.channel_slot[k] != -1) return k;
  return -1;
}

// Asks to paint through channel k of object; when agreed, k becomes the current channel and its
// texture the current document, its window lying just behind the model window. False when
// declined or when the channel's slot has no image.
bool choose_channel(scene_record* scene, const object_record& object, int16_t k) {
  Str255 name;
  GetIndString(name, model_strings, int16_t(first_channel_name + k));
  const unsigned char empty[1] = {0};
  ParamText(name, empty, empty, empty);
  if (alert(show_stop_alert, use_channel_alert) != 1) return false;
  const int16_t slot = object.channel_slot[k];
  image_record* texture = slot < scene_texture_slots ? scene->texture_slots[slot].image : nullptr;
  if (!texture) return false;
  scene->scene_modified = 1;
  current_map_channel = k;
  scene->band_slot = -1;
  if (MenuHandle menu = GetMenuHandle(map_channel_menu))
    for (int16_t item = 1; item <= map_channels; ++item) CheckItem(menu, item, item == k + 1);
  WindowPtr texture_window = static_cast<WindowPtr>(texture->window);
  if (texture_window && reinterpret_cast<WindowPeek>(current_model_window)->nextWindow !=
                            reinterpret_cast<WindowPeek>(texture_window))
    SendBehind(texture_window, current_model_window);
  set_current_document(texture, texture_window);
  update_3d_view_controls();
  return true;
}

}  // namespace

bool prepare_model_paint_target(EventRecord* event) {
  scene_record* scene = current_scene();
  if (!scene || !current_model_window || !scene->view_pixels) return false;
  SetPort(current_model_window);
  const uint8_t clicked = object_at(scene, event->where);
  int16_t selected = 0;
  if (!selected_object(&selected)) {
    if (!offer_selection(scene, event, clicked)) return false;
    selected = clicked;
  }
  if (clicked == 0) return false;
  if (clicked != selected && !offer_selection(scene, event, clicked)) return false;
  const object_record& object = scene->objects[clicked];
  if (current_map_channel == -1) {
    const int16_t k = first_textured_channel(object);
    if (k == -1) return offer_texture(scene);
    if (!choose_channel(scene, object, k)) return false;
  }
  const int16_t slot = object.channel_slot[current_map_channel];
  // An object without a texture on the channel is told so, whichever of the two is missing.
  if (object.channel_uv_set[current_map_channel] == -1 || slot < 0 || slot >= scene_texture_slots ||
      !scene->texture_slots[slot].image)
    return offer_texture(scene);
  return true;
}

void model_paint_click(EventRecord* event) {
  if (!prepare_model_paint_target(event) || !current_document || !painting_allowed(current_document)) return;
  stroke_3d_begin(event);
  while (StillDown()) stroke_3d_continue();
  stroke_3d_end();
  if (scene_record* scene = current_scene(); scene && !scene->scene_modified) {
    scene->scene_modified = 1;
    adjust_program_menus();
  }
}

void set_clone_source_on_model(EventRecord* event) {
  const scene_record* scene = current_scene();
  if (!scene || !current_model_window || !scene->view_pixels) return;
  SetPort(current_model_window);
  if (CursHandle cursor = GetCursor(cross_cursor)) SetCursor(*cursor);
  Point texel;
  image_record* image = nullptr;
  int16_t slot = -1;
  if (!screen_to_texture(scene, event->where, &texel, &image, &slot) || image != current_document) return;
  set_clone_source(image, texel);
  // A new source starts without a scatter drawn or source pixels fetched.
  last_scatter_tick = 0;
  clone_rect = {0, 0, 0, 0};
}

namespace {

bool shift_alone(EventModifiers modifiers) { return (modifiers & shiftKey) && !(modifiers & cmdKey); }

// Command picks a colour from the model; Shift sets the clone source on its texture; a plain
// click paints.
bool painting_on_model_click(EventRecord* event) {
  if (command_alone(event->modifiers)) return model_window_hooks.pick_color_on_model(event);
  if (shift_alone(event->modifiers)) set_clone_source_on_model(event);
  else model_paint_click(event);
  return false;
}

int16_t painting_on_model_cursor(EventModifiers modifiers) {
  if (command_alone(modifiers)) return (modifiers & optionKey) ? cross_cursor : dropper_cursor;
  if (shift_alone(modifiers)) return cross_cursor;
  model_window_hooks.set_tool_cursor();
  return tool_sets_own_cursor;
}

}  // namespace

void install_model_painting() {
  register_model_tool(painting_tool, {.click = painting_on_model_click,
                                      .cursor = painting_on_model_cursor,
                                      .picks = picks_behind::with_command});
  install_model_color_pick();
  view_hooks.refresh_scene_rect = refresh_scene_rect;
  stroke_neighbours.scene_current = [] { return current_scene() != nullptr; };
  stroke_neighbours.scene_texture_slot_of = [](const image_record* image) -> int16_t {
    const scene_record* scene = current_scene();
    return scene && current_map_channel >= 0 ? texture_slot_of_image(scene, image) : int16_t(-1);
  };
  stroke_neighbours.mark_visible_texture_bands = mark_visible_texture_bands;
  stroke_neighbours.rerender_texture_rect = rerender_texture_rect;
  stroke_neighbours.invalidate_texture_document = invalidate_texture_document;
  document_hooks.draw_texture_wireframe = [](image_record* image) { draw_texture_wireframe(current_scene(), image); };
  scene_hooks.reproject_slot_extent = reproject_slot_extent;
  scene_hooks.visible_texel_extent = visible_texel_extent;
}
