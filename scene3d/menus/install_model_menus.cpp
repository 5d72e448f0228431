#include "scene3d/menus/install_model_menus.h"

#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "scene3d/dialogs/model_preferences_dialog.h"
#include "scene3d/dialogs/new_model_command.h"
#include "scene3d/dialogs/projection_settings_dialog.h"
#include "scene3d/menus/model_menu_commands.h"
#include "scene3d/menus/render_model_to_image.h"
#include "scene3d/mesh_orientation.h"
#include "scene3d/normal_edits.h"
#include "scene3d/render/lighting_commands.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/scene_record.h"
#include "scene3d/windows/model_backgrounds.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/menu_bar.h"
#include "shell/resource_ids.h"
#include "toolbox/events/events.h"

namespace {

bool has_current_scene() { return current_scene() != nullptr; }

// A model is seen only in its window: without model windows the command waits.
bool has_model_windows() { return !still_default(scene_hooks, &scene_hooks_table::open_model_window); }
void new_model(int16_t, EventModifiers) {
  if (new_model_command()) adjust_menus();
}

void lighting_command(int16_t item, EventModifiers) { do_lighting_menu_command(item); }
// The lighting-set dialogs and the colour picker come from their owners.
bool lighting_sets_ready() {
  return has_current_scene() && !still_default(render_hooks, &render_hooks_table::run_lighting_set_dialog);
}
bool save_lighting_set_ready() {
  return has_current_scene() && !still_default(render_hooks, &render_hooks_table::ask_lighting_set_name);
}
// The last light stays: a scene is never without one.
bool delete_light_ready() {
  const scene_record* scene = current_scene();
  return scene && scene->shading_table && scene->light_count > 1;
}
bool light_colour_ready() {
  const scene_record* scene = current_scene();
  return scene && !still_default(render_hooks, &render_hooks_table::pick_color) && scene->shading_table && scene->light_count > 0;
}

// Item k: map channel k - 1. The model counts as changed even when the dialog was cancelled.
void map_channel_command(int16_t item, EventModifiers) {
  edit_channel_texture(int16_t(item - 1));
  adjust_menus();
}

// Import: item 1 the model's background image, item 2 its reflection image.
void import_model_image(int16_t item, EventModifiers) {
  if (item == 1) load_background_image();
  else load_reflection_image();
}
// Window: item 15 shows the model's background image, item 16 its background colour.
void show_background_command(int16_t item, EventModifiers) { show_model_background(item == 15); }

// The model commands; item k of a channel menu is map channel k - 1.
void map_channel_choice(int16_t item, EventModifiers) {
  choose_map_channel(int16_t(item - 1));
  adjust_menus();
  rebuild_window_menu();
}
void uv_set_choice(int16_t item, EventModifiers) {
  toggle_channel_uv_set(int16_t(item - 1));
  adjust_menus();
}
void texture_placement_choice(int16_t item, EventModifiers) {
  texture_placement_command(int16_t(item - 1));
  adjust_menus();
}
void material_colour_choice(int16_t item, EventModifiers) {
  material_colour_command(item == 2);
  adjust_menus();
}
void model_view_size_choice(int16_t, EventModifiers) { model_view_size_command(); }
void render_model_choice(int16_t, EventModifiers) { render_model_command(); }
// The model counts as changed even when the dialog was cancelled.
void projection_settings_choice(int16_t item, EventModifiers) {
  projection_settings_dialog(int16_t(item - 1));
  if (scene_record* scene = current_scene()) scene->scene_modified = 1;
  adjust_menus();
}
void texture_slot_flag_choice(int16_t, EventModifiers) { toggle_texture_slot_flag(); }
void model_preferences_choice(int16_t, EventModifiers) { model_preferences_dialog(); }

// Command-Shift-K: the current model's selected object made consistent in orientation.
void orient_selected_object() {
  int16_t object;
  if (scene_record* scene = current_scene(); scene && selected_object(&object)) orient_mesh(scene, object);
}

// Command-Shift-J: the normals of the current model's selected object turned around.
void flip_selected_object() {
  int16_t object;
  if (scene_record* scene = current_scene(); scene && selected_object(&object)) flip_object_normals(scene, object);
}

// Command-Shift-N: one smooth normal at every position of the current model.
void smooth_current_model() {
  if (scene_record* scene = current_scene()) smooth_model_normals(scene);
}

constexpr menu_command_entry commands[] = {
    {file_menu, file_new_model_item, file_new_model_item, has_model_windows, new_model},
    {lighting_menu_id, lighting_item_sets, lighting_item_sets, lighting_sets_ready, lighting_command},
    {lighting_menu_id, lighting_item_save_set, lighting_item_save_set, save_lighting_set_ready, lighting_command},
    {lighting_menu_id, lighting_item_delete_light, lighting_item_delete_light, delete_light_ready, lighting_command},
    {lighting_menu_id, lighting_item_light_color, lighting_item_light_color, light_colour_ready, lighting_command},
    {channel_options_menu, 1, 5, has_current_scene, map_channel_command},
    {import_menu, 1, 2, has_current_scene, import_model_image},
    {window_menu, 15, 16, has_current_scene, show_background_command},
    {texture_placement_menu, 1, 5, has_current_scene, texture_placement_choice},
    {map_channel_menu, 1, 5, has_current_scene, map_channel_choice},
    {uv_sets_menu, 1, 5, has_current_scene, uv_set_choice},
    {objects_menu, 1, 2, has_current_scene, material_colour_choice},
    {window_menu, 8, 8, has_current_scene, model_view_size_choice},
    {file_menu, file_render_model_item, file_render_model_item, has_current_scene, render_model_choice},
    {projection_menu, 1, 5, has_current_scene, projection_settings_choice},
    {canvas_menu, 9, 9, has_current_scene, texture_slot_flag_choice},
    {preferences_menu, 4, 4, nullptr, model_preferences_choice},
};

}  // namespace

void install_model_menus() {
  register_menu_commands(commands);
  set_command_shift_action('K', orient_selected_object);
  set_command_shift_action('J', flip_selected_object);
  set_command_shift_action('N', smooth_current_model);
  scene_hooks.beep = [] { SysBeep(1); };
}
