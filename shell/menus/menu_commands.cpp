#include "shell/menus/menu_commands.h"

#include <iterator>

#include "brush/captured_dab.h"
#include "brush/image_hose_commands.h"
#include "effects/area_filter_commands.h"
#include "effects/image_size/image_size_dialog.h"
#include "effects/negative.h"
#include "effects/video_colours.h"
#include "effects/video_safe_command.h"
#include "floaters/float_command.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "materials/paper_commands.h"
#include "platform/win32/frame_command.h"
#include "scene3d/dialogs/map_channel_dialog.h"
#include "scene3d/dialogs/model_preferences_dialog.h"
#include "scene3d/dialogs/new_model_command.h"
#include "scene3d/dialogs/projection_settings_dialog.h"
#include "scene3d/menus/model_menu_commands.h"
#include "scene3d/menus/render_model_to_image.h"
#include "scene3d/render/lighting_commands.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/scene_record.h"
#include "scene3d/windows/model_backgrounds.h"
#include "shell/about_dialog.h"
#include "shell/main_loop/window_objects.h"
#include "shell/menus/adjust_menus.h"
#include "shell/menus/effect_repeat.h"
#include "shell/menus/file_commands.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_queries.h"
#include "shell/menus/menu_ids.h"
#include "shell/menus/undo_levels_dialog.h"
#include "shell/settings_dialogs/new_image_dialog.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/window_commands/window_commands.h"
#include "shell/units.h"
#include "toolbox/dialogs.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/system.h"

namespace {

bool has_current_document() { return current_document != nullptr; }
bool has_current_scene() { return current_scene() != nullptr; }

void undo_command(int16_t, EventModifiers) { undo_last(false); }
void redo_command(int16_t, EventModifiers) { redo_last(); }

void toggle_palettes(int16_t, EventModifiers) {
  if (palettes_hidden)
    show_palettes();
  else
    hide_palettes();
  update_palettes_item_text();
}

bool can_arrange_palettes() { return menu_neighbours.arrange_palettes != nullptr; }
void arrange_palettes_command(int16_t, EventModifiers) { menu_neighbours.arrange_palettes(); }

// Window items 10 to 13 show or hide the floating window that has the item.
floating_window_object* window_of_item(int16_t item) {
  for (window_object* at = window_object_ring ? window_object_ring->next : nullptr; at && at != window_object_ring;
       at = at->next)
    if (is_kind_of(at, floating_window_class) && static_cast<floating_window_object*>(at)->menu_item == item)
      return static_cast<floating_window_object*>(at);
  return nullptr;
}
template <int16_t item>
bool has_window_of_item() {
  return window_of_item(item) != nullptr;
}
void toggle_window_of_item(int16_t item, EventModifiers) {
  if (floating_window_object* object = window_of_item(item)) object->toggle(object);
}

void lighting_command(int16_t item, EventModifiers) { do_lighting_menu_command(item); }
// The lighting-set dialogs and the colour picker come from their owners.
bool lighting_sets_ready() { return has_current_scene() && render_hooks.run_lighting_set_dialog; }
bool save_lighting_set_ready() { return has_current_scene() && render_hooks.ask_lighting_set_name; }
// The last light stays: a scene is never without one.
bool delete_light_ready() {
  const scene_record* scene = current_scene();
  return scene && scene->shading_table && scene->light_count > 1;
}
bool light_colour_ready() {
  const scene_record* scene = current_scene();
  return scene && render_hooks.pick_color && scene->shading_table && scene->light_count > 0;
}

void undo_levels_command(int16_t, EventModifiers) { undo_levels_dialog(); }

// The start-up picture again, until a click anywhere or Return.
void about_box(int16_t, EventModifiers) {
  DialogPtr dialog = new_about_dialog();
  if (!dialog) return;
  ShowWindow(dialog);
  int16_t item = 0;
  do ModalDialog(nullptr, &item);
  while (item != 1);
  DisposeDialog(dialog);
  PurgeMem(8'388'608);
}

// File > New Image: the size of the last new image is offered again.
new_image_settings kept_new_image = {640, 480, 72.0, unit_pixels, unit_pixels, resolution_per_inch, 0xFFFFFF};

void new_image_command(int16_t, EventModifiers) {
  disable_menu_bar();
  if (new_image_dialog(&kept_new_image) &&
      new_image_document(kept_new_image.width, kept_new_image.height, kept_new_image.resolution,
                         kept_new_image.width_unit, kept_new_image.height_unit, kept_new_image.resolution_unit,
                         kept_new_image.paper_colour)) {
    if (scene_hooks.update_3d_view_controls) scene_hooks.update_3d_view_controls();
  }
  adjust_menus();
}

bool can_quit() { return menu_neighbours.quit_application != nullptr; }
void quit_command(int16_t, EventModifiers) {
  if (menu_neighbours.quit_application()) ExitToShell();
}

void float_or_drop(int16_t, EventModifiers modifiers) { float_or_drop_command((modifiers & optionKey) != 0); }
// A model is seen only in its window: without model windows the command waits.
bool has_model_windows() { return scene_hooks.open_model_window != nullptr; }
void new_model(int16_t, EventModifiers) {
  if (new_model_command()) adjust_menus();
}

// Item k: map channel k - 1. The model counts as changed even when the dialog was cancelled.
void map_channel_command(int16_t item, EventModifiers) {
  if (map_channel_dialog(int16_t(item - 1), {open_image_window, close_image_document})) rebuild_window_menu();
  if (scene_record* scene = current_scene()) scene->scene_modified = 1;
  adjust_menus();
}

void negative_menu_command(int16_t, EventModifiers) { negative_command(); }
void image_size_menu_command(int16_t, EventModifiers) { image_size_command(); }
void blur_sharpen_command(int16_t item, EventModifiers) {
  if (item == elliptic_blur_item) elliptic_blur_command();
  else if (item == sharpen_item) sharpen_command();
  else area_average_command();
}
void high_pass_menu_command(int16_t, EventModifiers) { high_pass_command(); }
void video_safe_menu_command(int16_t item, EventModifiers) {
  video_safe_command(item == video_ntsc_item ? video_ntsc : video_pal);
}

void capture_dab_command(int16_t, EventModifiers) { capture_dab(); }
void load_hose_command(int16_t, EventModifiers) { load_image_hose(); }
bool has_current_item() { return current_document != nullptr && current_document->current_item != nullptr; }
void make_hose_command(int16_t, EventModifiers) { if (make_image_hose(current_document->current_item)) adjust_menus(); }
// Import: item 1 the model's background image, item 2 its reflection image.
void import_model_image(int16_t item, EventModifiers) {
  if (item == 1) load_background_image();
  else load_reflection_image();
}
// Window: item 15 shows the model's background image, item 16 its background colour.
void show_background_command(int16_t item, EventModifiers) { show_model_background(item == 15); }
bool has_document_window() { return open_document_window() != nullptr; }
void zoom_command(int16_t item, EventModifiers) {
  image_record* image = document_of_window(current_document_window);
  if (!image) return;
  if (item == window_zoom_in_item && image->zoom_index < zoom_index_max) set_zoom(int16_t(image->zoom_index + 1), nullptr);
  if (item == window_zoom_out_item && image->zoom_index > zoom_index_min) set_zoom(int16_t(image->zoom_index - 1), nullptr);
  if (item == window_zoom_to_fit_item) {
    zoom_to_fit_screen();
    center_view();
  }
}
void full_screen_command(int16_t, EventModifiers) { toggle_full_screen(); }

// The documents and models listed at the end of the Window menu.
void window_list_command(int16_t item, EventModifiers) {
  const int16_t first = first_window_document_item(), documents = listed_document_count();
  if (item >= first && item < first + documents) {
    image_record* image = window_order_list[item - first];
    if (!image || (image == current_document && image->window == active_content_window)) return;
    make_document_current(image);
    rebuild_window_menu();
    return;
  }
  int16_t model = int16_t(item - (documents > 0 ? first + documents + 1 : first));
  if (model < 0 || !scene_hooks.select_model) return;
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next)
    if (model-- == 0) scene_hooks.select_model(reinterpret_cast<scene_record*>(node));
}

void general_preferences_command(int16_t, EventModifiers) { general_preferences_dialog(); }
void interface_preferences_command(int16_t, EventModifiers) { interface_preferences_dialog(); }
void option_flags_command(int16_t, EventModifiers) { option_flags_dialog(); }
void edit_rect_command(int16_t, EventModifiers) { edit_selection_rect_command(); }

// The paper dialogs run with the menu bar dimmed.
void papers_command(int16_t item, EventModifiers) {
  disable_menu_bar();
  if (item == 1)
    capture_paper_command();
  else
    make_paper_command();
  adjust_menus();
}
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

// The Help menu's items are the frame window's own commands.
void help_command(int16_t item, EventModifiers) {
  static constexpr uint16_t frame_commands[] = {frame_help_index, frame_help_keyboard, frame_using_help, 0, frame_about};
  frame_command(frame_commands[item - 1]);
}

// One entry a command; each subsystem adds its own as its code lands.
constexpr menu_command_entry commands[] = {
    {application_menu, 1, 1, nullptr, about_box},
    {file_menu, file_new_model_item, file_new_model_item, has_model_windows, new_model},
    {file_menu, file_new_image_item, file_new_image_item, nullptr, new_image_command},
    {file_menu, file_open_item, file_open_item, nullptr, open_command},
    {file_menu, file_close_item, file_close_item, has_current_document, close_command},
    {file_menu, file_save_item, file_save_item, has_current_document, save_command},
    {file_menu, file_save_as_item, file_save_as_item, has_current_document, save_as_command},
    {file_menu, file_quit_item, file_quit_item, can_quit, quit_command},
    {edit_menu, edit_float, edit_float, has_current_document, float_or_drop},
    {edit_menu, edit_undo, edit_undo, has_current_document, undo_command},
    {edit_menu, edit_redo, edit_redo, has_current_document, redo_command},
    {window_menu, 1, 1, nullptr, toggle_palettes},
    {window_menu, 2, 2, can_arrange_palettes, arrange_palettes_command},
    {window_menu, 10, 10, has_window_of_item<10>, toggle_window_of_item},
    {window_menu, 11, 11, has_window_of_item<11>, toggle_window_of_item},
    {window_menu, 12, 12, has_window_of_item<12>, toggle_window_of_item},
    {window_menu, 13, 13, has_window_of_item<13>, toggle_window_of_item},
    {window_menu, window_zoom_in_item, window_zoom_to_fit_item, has_document_window, zoom_command},
    {window_menu, window_full_screen_item, window_full_screen_item, has_document_window, full_screen_command},
    {window_menu, window_full_screen_item + 1, 255, nullptr, window_list_command},
    {preferences_menu, 1, 1, nullptr, general_preferences_command},
    {preferences_menu, 3, 3, nullptr, interface_preferences_command},
    {preferences_menu, 6, 6, nullptr, undo_levels_command},
    {preferences_menu, 7, 7, nullptr, option_flags_command},
    {frisket_menu, 4, 4, can_edit_selection_rect, edit_rect_command},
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
    {tone_menu, negative_item, negative_item, has_current_document, negative_menu_command},
    {canvas_menu, image_size_item, image_size_item, has_current_document, image_size_menu_command},
    {focus_menu, elliptic_blur_item, average_areas_item, has_current_document, blur_sharpen_command},
    {special_menu, high_pass_item, high_pass_item, has_current_document, high_pass_menu_command},
    {special_menu, video_ntsc_item, video_pal_item, video_safe_ready, video_safe_menu_command},
    {brushes_menu, 2, 2, has_current_document, capture_dab_command},
    {image_hose_menu, 3, 3, nullptr, load_hose_command},
    {image_hose_menu, 4, 4, has_current_item, make_hose_command},
    {papers_menu, 1, 1, has_current_document, papers_command},
    {papers_menu, 2, 2, nullptr, papers_command},
    {help_menu, 1, 3, nullptr, help_command},
    {help_menu, 5, 5, nullptr, help_command},
};

// SystemEdit's command for the item, or -1 when the item is not offered to the system.
int16_t system_edit_command(int16_t menu, int16_t item) {
  if (menu == paste_menu && item == 1) return 4;
  if (menu != edit_menu) return -1;
  switch (item) {
    case edit_undo: return 0;
    case edit_cut: return 2;
    case edit_copy: return 3;
    case edit_clear: return 5;
    default: return -1;
  }
}

void dispatch(int16_t menu, int16_t item, EventModifiers modifiers) {
  if (const menu_command_entry* entry = find_menu_command(menu, item); entry && (!entry->runnable || entry->runnable()))
    entry->run(item, modifiers);
  if (is_effect_menu(menu) || (menu == effects_menu && item == effects_fill_item)) remember_last_effect(menu, item);
}

}  // namespace

const menu_command_entry* find_menu_command(int16_t menu, int16_t item) {
  if (menu == file_menu_copy) menu = file_menu;
  if (menu == file_menu && item == file_exit_item) item = file_quit_item;
  if (menu == zoom_menu) {
    if (item != 2) return nullptr;
    menu = window_menu;
    item = 4;
  }
  for (const menu_command_entry& entry : commands)
    if (entry.menu == menu && item >= entry.first_item && item <= entry.last_item) return &entry;
  return nullptr;
}

bool menu_command_ready(int16_t menu, int16_t item) {
  const menu_command_entry* entry = find_menu_command(menu, item);
  return entry && (!entry->runnable || entry->runnable());
}

void do_menu_command(int32_t choice, EventModifiers modifiers) {
  int16_t menu = int16_t(uint32_t(choice) >> 16);
  int16_t item = int16_t(choice & 0xFFFF);
  if (menu == 0) return;
  if (const int16_t edit = system_edit_command(menu, item); edit < 0 || !SystemEdit(edit)) {
    if (menu == effects_menu && (item == repeat_last_item || item == repeat_previous_item)) {
      const effect_choice repeated = item == repeat_last_item ? last_effect : previous_effect;
      menu = repeated.menu;
      item = repeated.item;
    }
    dispatch(menu, item, modifiers);
  }
  HiliteMenu(0);
  tiles_idle();
}
