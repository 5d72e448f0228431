/*
 * Carries out the model commands that work on the current scene's map channels, UV sets, material
 * colours, texture placement, view size and a texture slot's wireframe flag. Each one finds the
 * scene, and where it needs one the single selected object, then changes it and sets
 * scene_modified. It then refreshes the 3D view controls through scene_hooks and re-rasterizes,
 * re-renders or redraws as the change requires. The helpers handle window redraws and where a
 * texture window stands against the model window.
 */
#include "scene3d/menus/model_menu_commands.h"

#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/dialogs/channel_texture.h"
#include "scene3d/dialogs/map_channel_dialog.h"
#include "scene3d/dialogs/model_preferences_dialog.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "scene3d/dialogs/texture_placement_dialog.h"
#include "scene3d/render/render_view.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"
#include "scene3d/windows/model_windows.h"
#include "shell/main_loop/window_objects.h"
#include "shell/menus/menu_bar.h"
#include "shell/resource_ids.h"
#include "toolbox/color_picker.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t colour_prompt_string = 385;  // string list 1

// The current scene and its single selected object; none without them.
scene_record* scene_and_object(int16_t* object) {
  scene_record* scene = current_scene();
  return scene && selected_object(object) ? scene : nullptr;
}

// InvalRect acts on the current port, so the window's port is set for the call and the caller's
// port is restored afterwards; a null window does nothing.
void invalidate_window(WindowPtr window) {
  if (!window) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(window);
  InvalRect(&window->portRect);
  SetPort(saved);
}

// The texture window goes right behind the model window, in the window list and on the ring of
// window objects, so that the model stays in front.
void put_behind_model_window(WindowPtr texture) {
  WindowPtr model = current_model_window;
  // The window is moved and repainted only when the texture is not already the next window after
  // the model; PaintOne and CalcVis redraw what SendBehind uncovered.
  if (reinterpret_cast<WindowPeek>(model)->nextWindow != reinterpret_cast<WindowPeek>(texture)) {
    SendBehind(texture, model);
    PaintOne(texture, reinterpret_cast<WindowPeek>(texture)->strucRgn);
    CalcVis(texture);
    SetPort(texture);
  }
  if (window_object* object = window_record(texture)) {
    // In the ring of window objects the texture is unlinked and put back just before the first
    // document or model window object, or before the ring's head when there is none.
    object->unlink(object, object);
    window_object* first = window_object_ring->next;
    while (first != window_object_ring && !is_kind_of(first, document_window_class | model_window_class))
      first = first->next;
    object->insert_after(object, first->prev, object);
  }
}

void bring_texture_forward(WindowPtr texture) {
  // With the model window active the texture only moves behind it. Otherwise the texture is
  // selected, highlighted and made the active content window, and current_document_window as it
  // stands after the selection loses its highlight.
  if (active_content_window == current_model_window) {
    put_behind_model_window(texture);
  } else {
    select_document_window(texture);
    if (current_document_window) {
      HiliteWindow(current_document_window, false);
      draw_window_mode_buttons(current_document_window);
    }
    HiliteWindow(texture, true);
    active_content_window = texture;
  }
}

void refresh_3d_view_controls() {
  scene_hooks.update_3d_view_controls();
}

}  // namespace

void choose_map_channel(int16_t channel) {
  int16_t object = 0;
  scene_record* scene = scene_and_object(&object);
  if (!scene || channel < 0 || channel >= map_channels) return;
  const object_record& o = scene->objects[object];
  const int16_t slot = o.channel_slot[channel];
  // A channel becomes current only when it has a slot with an image and a UV set; choosing the
  // channel that is already current changes nothing.
  if (slot < 0 || !scene->texture_slots[slot].image || o.channel_uv_set[channel] == -1 ||
      channel == current_map_channel)
    return;
  image_record* texture = scene->texture_slots[slot].image;
  scene->scene_modified = 1;
  current_map_channel = channel;
  scene->band_slot = -1;
  // Menu items are channel numbers plus one: channel 2 checks item 3 and unchecks the rest.
  if (MenuHandle menu = GetMenuHandle(map_channel_menu))
    for (int16_t item = 1; item <= map_channels; ++item) CheckItem(menu, item, item == channel + 1);
  if (auto* window = static_cast<WindowPtr>(texture->window)) {
    bring_texture_forward(window);
    set_current_document(texture, window);
  }
  update_tool_palette_for_window();
  refresh_3d_view_controls();
}

void toggle_channel_uv_set(int16_t channel) {
  int16_t object = 0;
  scene_record* scene = scene_and_object(&object);
  if (!scene || channel < 0 || channel >= map_channels) return;
  object_record& o = scene->objects[object];
  const int16_t slot = o.channel_slot[channel];
  if (slot < 0 || !scene->texture_slots[slot].image) return;
  bool changed = false, rasterize = false;
  if (o.channel_uv_set[channel] == -1) {
    const int16_t set = lowest_free_uv_set(o);
    if (set < 0) {
      scene_beep();
    } else {
      o.channel_uv_set[channel] = set;
      changed = true;
      // A mesh's own texel coordinates are written per UV set by the rasteriser.
      rasterize = scene->texture_slots[slot].projection == projection_mesh_uv;
    }
  } else {
    o.channel_uv_set[channel] = -1;
    changed = true;
    // The current map channel moves to the lowest channel that still has a set; when none has one
    // it stays as it was.
    for (int16_t other = 0; other < map_channels; ++other)
      if (o.channel_uv_set[other] != -1) {
        current_map_channel = other;
        break;
      }
  }
  if (changed) scene->scene_modified = 1;
  refresh_3d_view_controls();
  // Rasterizing comes before render_view so that the new texel coordinates are drawn.
  if (rasterize) {
    clear_and_rasterize_scene();
  }
  if (changed) render_view();
}

bool edit_channel_texture(int16_t channel) {
  const bool changed = map_channel_dialog(channel, {open_image_window, close_image_document});
  // The window menu is rebuilt only when the texture changed, but the scene is marked modified
  // either way.
  if (changed) rebuild_window_menu();
  if (scene_record* scene = current_scene()) scene->scene_modified = 1;
  return changed;
}

void set_material_colour(material_record& material, uint32_t packed) {
  material.color = packed;
  // Byte c of the packed colour (red in bits 16-23, blue in 0-7) is scaled from 0-255 to 0-4096: a
  // red of 128 gives int16_t(2056.03) = 2056, and 255 gives 4096.
  for (int c = 0; c < 3; ++c) material.color_fixed[c] = int16_t(((packed >> (16 - 8 * c)) & 0xFF) / 255.0 * 4096.0);
}

void material_colour_command(bool all_objects) {
  scene_record* scene = current_scene();
  // Object starts at 1, so with all_objects the picker opens on object 1's material.
  int16_t object = 1;
  if (!scene || scene->object_count < 1 || (!all_objects && !selected_object(&object))) return;
  Str255 prompt;
  GetIndString(prompt, 1, colour_prompt_string);
  const RGBColor start = colour_of_packed(scene->materials[scene->objects[object].material].color);
  RGBColor chosen = start;
  if (!GetColor(Point{0, 0}, prompt, &start, &chosen)) return;
  const uint32_t packed = packed_of_colour(chosen);
  const int16_t first = all_objects ? 1 : object, last = all_objects ? scene->object_count : object;
  // Objects run from 1 to object_count; objects that share a material set that material more than
  // once, to the same colour.
  for (int16_t o = first; o <= last; ++o) set_material_colour(scene->materials[scene->objects[o].material], packed);
  scene->scene_modified = 1;
  invalidate_window(reinterpret_cast<WindowPtr>(scene->window));
  refresh_3d_view_controls();
}

void texture_placement_command(int16_t channel) {
  if (!texture_placement_dialog(channel, 1)) return;
  scene_record* scene = current_scene();
  scene->scene_modified = 1;
  invalidate_window(current_document_window);
  // The view is rebuilt at the scene's own pixel size; the controls are refreshed only when that
  // rebuild succeeds.
  if (rebuild_scene_view(scene->pixel_width, scene->pixel_height)) refresh_3d_view_controls();
}

void model_view_size_command() {
  scene_record* scene = current_scene();
  // The dialog edits last_view_size in place, so the next use starts from the size chosen here.
  if (!scene || !view_size_dialog(&last_view_size[0], &last_view_size[1])) return;
  scene->scene_modified = 1;
  rebuild_scene_view(last_view_size[0], last_view_size[1]);
}

void toggle_texture_slot_flag() {
  scene_record* scene = current_scene();
  if (!scene || !current_document) return;
  int16_t slot = 0;
  while (slot < scene_texture_slots && scene->texture_slots[slot].image != current_document) ++slot;
  if (slot == scene_texture_slots) return;
  bool used = false;
  // Every channel of objects 1 to object_count is searched for the slot; a slot that no object
  // uses keeps its flag.
  for (int16_t object = 1; object <= scene->object_count && !used; ++object)
    for (int16_t channel = 0; channel < map_channels; ++channel)
      if (scene->objects[object].channel_slot[channel] == slot) used = true;
  if (!used) return;
  texture_slot& flagged = scene->texture_slots[slot];
  flagged.wireframe_shown = flagged.wireframe_shown ? 0 : 1;
  if (MenuHandle menu = GetMenuHandle(canvas_menu))
    CheckItem(menu, texture_wireframe_item, flagged.wireframe_shown != 0);
  invalidate_window(current_document_window);
}
