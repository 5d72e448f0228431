// The program's resource numbers that its parts share: the menus by id and the items that more
// than one file names, the cursors, the string lists and the dialogs' pop-up menus. Item
// numbers are what the dispatcher and the enabling steps address; the words and pictures are
// in the resource file.
#pragma once

#include <cstdint>

enum : int16_t {
  application_menu = 1,
  colour_menu = 17,
  papers_menu = 18,
  gradations_menu = 19,
  sets_menu = 20,
  lighting_menu_id = 22,
  brushes_menu = 23,
  brush_drawers_menu = 24,
  frisket_menu = 26,
  shapes_menu = 28,
  import_menu = 37,
  export_menu = 38,
  file_menu_copy = 90,  // dispatched as the File menu
  model_menu = 91,
  channel_options_menu = 93,
  texture_placement_menu = 94,
  projection_menu = 95,
  map_channel_menu = 96,
  texture_maps_menu = 97,
  uv_sets_menu = 98,
  objects_menu = 99,
  zoom_menu = 133,
  variants_menu = 134,
  grid_menu = 137,
  guides_menu = 138,
  rulers_menu = 139,
  paste_menu = 163,
  mask_menu = 164,
  effects_menu = 167,
  transform_menu = 168,
  tone_menu = 169,
  surface_menu = 170,
  focus_menu = 171,
  special_menu = 172,
  floaters_menu = 173,
  canvas_menu = 174,
  image_hose_menu = 178,
  patterns_menu = 181,
  window_menu = 185,
  file_menu = 186,
  edit_menu = 187,
  preferences_menu = 189,
  help_menu = 200,
};

// File items.
enum : int16_t {
  file_new_model_item = 1,
  file_new_image_item = 2,
  file_open_item = 3,
  file_close_item = 4,
  file_save_item = 6,
  file_save_as_item = 7,
  file_render_model_item = 11,
  file_quit_item = 20,
  file_print_setup_item = 21,
  file_exit_item = 22,
};
// Edit items.
enum : int16_t {
  edit_undo = 1,
  edit_redo = 2,
  edit_fade = 3,
  edit_cut = 5,
  edit_copy = 6,
  edit_paste = 7,
  edit_clear = 8,
  edit_select_all = 10,
  edit_deselect = 11,
  edit_float = 12,
};
// Canvas items.
enum : int16_t { image_size_item = 1, texture_wireframe_item = 9, edit_mask_item = 11 };
// Window items.
enum : int16_t {
  window_zoom_in_item = 4,
  window_zoom_out_item = 5,
  window_zoom_to_fit_item = 6,
  window_full_screen_item = 17,
};
// Effects items: the two repeat items and the first filter category.
enum : int16_t { repeat_last_item = 1, repeat_previous_item = 2, effects_fill_item = 6, first_filter_item = 14 };
// The filter plug-ins' category menus.
enum : int16_t { first_filter_category_menu = 60, last_filter_category_menu = 79 };

// The text tool's font menus: the TrueType and outline-font names gathered while the font pop-up
// is built, the whole list, and the short list of recent fonts.
enum : int16_t { truetype_names_menu = 1030, font_names_menu = 1031, fonts_menu = 1032, abbrev_fonts_menu = 1033 };

// The pop-up menus of dialogs that more than one dialog shows.
enum : int16_t { resolution_units_menu = 107 };

// The cursors.
enum : int16_t {
  cross_cursor = 2,
  watch_cursor = 4,
  rotation_cursor = 140,
  light_cursor = 155,
  bucket_colour_cursor = 200,
  dropper_cursor = 204,
  grabber_cursor = 205,
  magnifier_in_cursor = 208,
  magnifier_out_cursor = 209,
  adjuster_cursor = 224,
  range_low_cursor = 252,  // the colour selection's range controls: low thumb, both, high thumb
  range_both_cursor = 253,
  range_high_cursor = 254,
  painting_cursor_first = 1000,  // the 33 painting cursors follow
  painting_cursor_count = 33,
};

// String lists: the models' texts.
enum : int16_t { model_strings = 600 };

// A choice as MenuSelect and MenuKey answer it.
inline int32_t menu_choice(int16_t menu, int16_t item) {
  return int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item));
}
