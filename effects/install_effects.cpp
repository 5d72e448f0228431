/*
 * Registers the effects' menu commands and ties the effects to the rest of the program at
 * start-up. Each row of the commands table names a menu, a first and last item, an enabling test
 * and a handler; a handler serving a range switches on the item it receives. install_effects then
 * runs each effect's own installer and prepares the channel tables and cubic weights. It also
 * stores effect procedures in other modules' hook tables, among them the shape scaler that lets
 * resample_document resize documents holding shapes.
 */
#include "effects/install_effects.h"

#include "brush/clone_source.h"
#include "brush/pen_store.h"
#include "effects/area_filter_commands.h"
#include "effects/box_blur.h"
#include "effects/clone_source_rows.h"
#include "effects/colour/adjust_colours.h"
#include "effects/colour/colour_mask.h"
#include "effects/colour/density_adjust.h"
#include "effects/colour/gradation_map.h"
#include "effects/colour/reduce_to_colour_set.h"
#include "effects/colour/texture_to_grey.h"
#include "effects/colour/threshold.h"
#include "effects/colour/tint.h"
#include "effects/displace/displace_command.h"
#include "effects/distortion/geometric_distort_command.h"
#include "effects/effect_neighbours.h"
#include "effects/fade.h"
#include "effects/flips/flip_commands.h"
#include "effects/formula/formula_command.h"
#include "effects/fill/install_fill.h"
#include "effects/image_size/image_size_dialog.h"
#include "effects/image_size/resample_document.h"
#include "effects/lighting/apply_lighting.h"
#include "effects/lighting/spot_lights.h"
#include "effects/negative.h"
#include "effects/resampling/cubic_weights.h"
#include "effects/resampling/resample_rows.h"
#include "effects/resampling/texture_map_scaling.h"
#include "effects/surface_texture/surface_texture_command.h"
#include "effects/tone/brightness_contrast.h"
#include "effects/tone/channel_tables.h"
#include "effects/tone/equalize.h"
#include "effects/tone/posterize.h"
#include "effects/video_colours.h"
#include "effects/video_safe_command.h"
#include "effects/warp/warp_dialog.h"
#include "floaters/floater_neighbours.h"
#include "floaters/reference/reference_commands.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_items.h"
#include "masks/shape_undo.h"
#include "materials/paper.h"
#include "scene3d/scene_hooks.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/undo_items.h"
#include "shell/menus/menu_bar.h"
#include "shell/resource_ids.h"
#include "shell/preferences.h"

namespace {

void negative_menu_command(int16_t, EventModifiers) { negative_command(); }
void image_size_menu_command(int16_t, EventModifiers) { image_size_command(); }
// Within the registered range, any item other than elliptic blur or sharpen runs the area average.
void blur_sharpen_command(int16_t item, EventModifiers) {
  if (item == elliptic_blur_item) elliptic_blur_command();
  else if (item == sharpen_item) sharpen_command();
  else area_average_command();
}
// Checks that the tables exist, since install_effects resets them only when alloc_channel_tables
// succeeds; the brightness-to-equalize range depends on this test.
bool has_channel_tables() { return current_document != nullptr && channel_tables != nullptr; }
// Serves two table rows; any item not matched, such as equalize, goes to the equalize dialog along
// with the modifier keys.
void tone_command(int16_t item, EventModifiers modifiers) {
  switch (item) {
    case adjust_colours_item: return adjust_colors_dialog();
    case adjust_selected_colours_item: return adjust_selected_colors_dialog();
    case brightness_contrast_item: return brightness_contrast_command();
    default: return equalize_dialog(modifiers);
  }
}
void colour_mask_menu_command(int16_t, EventModifiers) { color_mask_dialog(); }
void density_menu_command(int16_t, EventModifiers) { density_adjust_command(); }
void high_pass_menu_command(int16_t, EventModifiers) { high_pass_command(); }
void apply_lighting_menu_command(int16_t, EventModifiers) { apply_lighting(); }
void surface_texture_menu_command(int16_t, EventModifiers) { surface_texture_command(); }
void posterize_menu_command(int16_t, EventModifiers) { posterize_command(); }
void threshold_menu_command(int16_t, EventModifiers) { threshold_command(); }
void tint_menu_command(int16_t, EventModifiers) { tint_dialog(); }
void texture_to_grey_menu_command(int16_t, EventModifiers) { texture_to_grey_command(); }
void map_luminance_menu_command(int16_t, EventModifiers) { luminance_to_gradation_command(); }
void fade_menu_command(int16_t, EventModifiers) { fade_command(); }
void reduce_to_colour_set_menu_command(int16_t, EventModifiers) { reduce_to_colour_set_command(); }
// Edit > Fade is enabled only while the current document's undo store has a fadeable record.
bool has_fadeable_step() { return fadeable_undo_record(current_document) != nullptr; }
void video_safe_menu_command(int16_t item, EventModifiers) {
  // The NTSC item chooses NTSC; every other item in the range chooses PAL.
  video_safe_command(item == video_ntsc_item ? video_ntsc : video_pal);
}

// Each row gives menu, first item, last item, enabling test, handler, then a command kind where
// one is given; rows without a kind take the table type's default. The two tone rows share
// tone_command but differ in their enabling test.
constexpr menu_command_entry commands[] = {
    {tone_menu, adjust_colours_item, adjust_selected_colours_item, has_current_document, tone_command,
     command_kind::effect},
    {tone_menu, brightness_contrast_item, equalize_item, has_channel_tables, tone_command, command_kind::effect},
    {tone_menu, negative_item, negative_item, has_current_document, negative_menu_command, command_kind::effect},
    {tone_menu, posterize_item, posterize_item, has_current_document, posterize_menu_command, command_kind::effect},
    {surface_menu, threshold_item, threshold_item, has_current_document, threshold_menu_command,
     command_kind::effect},
    {surface_menu, tint_item, tint_item, has_current_document, tint_menu_command, command_kind::effect},
    {surface_menu, texture_to_grey_item, texture_to_grey_item, has_current_document, texture_to_grey_menu_command,
     command_kind::effect},
    {gradations_menu, map_luminance_item, map_luminance_item, has_current_document, map_luminance_menu_command,
     command_kind::effect},
    {edit_menu, edit_fade, edit_fade, has_fadeable_step, fade_menu_command},
    {mask_menu, colour_mask_item, colour_mask_item, has_current_document, colour_mask_menu_command},
    {surface_menu, density_item, density_item, has_current_document, density_menu_command, command_kind::effect},
    {surface_menu, apply_lighting_item, apply_lighting_item, has_current_document, apply_lighting_menu_command,
     command_kind::effect},
    {surface_menu, surface_texture_item, surface_texture_item, has_current_document, surface_texture_menu_command,
     command_kind::effect},
    {canvas_menu, image_size_item, image_size_item, has_current_document, image_size_menu_command},
    {focus_menu, elliptic_blur_item, average_areas_item, has_current_document, blur_sharpen_command,
     command_kind::effect},
    {special_menu, high_pass_item, high_pass_item, has_current_document, high_pass_menu_command,
     command_kind::effect},
    {special_menu, video_ntsc_item, video_pal_item, video_safe_ready, video_safe_menu_command, command_kind::effect},
    {colour_menu, reduce_to_colour_set_item, reduce_to_colour_set_item, can_reduce_to_colour_set,
     reduce_to_colour_set_menu_command},
};

}  // namespace

void install_effects() {
  register_menu_commands(commands);
  install_formula();
  install_fill_and_mask_commands();
  install_flips();
  install_displace();
  install_warp();
  install_geometric_distort();
  // The tables are reset only when allocation succeeds.
  if (alloc_channel_tables()) reset_channel_tables();
  view_hooks.display_channel_tables = display_channel_tables;
  set_command_shift_action('A', adjust_colors_dialog);
  // The weights are built at start-up, before any resampling command can run.
  build_cubic_weights();
  init_lighting();
  set_texture_scaler(scale_texture_map);
  floater_hooks.resample_rows = resample_rows;
  // The undo store calls this to redraw a document after undoing a change of its size.
  undo_neighbours.refresh_view = refresh_resized_document;
  set_command_shift_action('R', image_size_command);
  // Installing this makes the hook differ from its default, so resample_document stops refusing
  // documents with shapes. Each shape's geometry is saved for undo before its points are scaled,
  // and the hook always reports success.
  effect_hooks.scale_shape_for_image_size = [](cruiser* item, Fixed factor) {
    save_shape_geometry_for_undo(item);
    scale_shape_points(shape_of(item), factor);
    return true;
  };
  effect_hooks.disable_menu_bar = disable_menu_bar;
  effect_hooks.commit_reference_floater = commit_reference_floater;
  // The default-unit preference is read as a little-endian 16-bit value.
  effect_hooks.preferred_unit = [] { return int16_t(pref_u16_le(pref_default_units)); };
  pen_store_neighbours.fetch_clone_row = fetch_clone_row;
  frisk_ren_effects.box_blur = box_blur;
  // A model's pattern texture repeats the clone source.
  scene_hooks.pattern_size = [](int16_t* height, int16_t* width) {
    *height = clone_source_image ? clone_source_image->height : 0;
    *width = clone_source_image ? clone_source_image->width : 0;
  };
  // The pattern_size hook above reports zero by zero when there is no clone source image; rows
  // come through fetch_tiled_row.
  scene_hooks.pattern_row = fetch_tiled_row;
}
