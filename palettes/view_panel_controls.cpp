/*
 * Runs the 3D view panel's palette controls: three material sliders, a bump slider and check box,
 * three camera angle sliders, seven object read-outs, three texture buttons, four lighting command
 * buttons and a drawn channel list. register_view_panel_controls enters their procedures in the
 * palette control tables and in scene_hooks. Each slider is bound to panel_values, indexed by its
 * control number. update_3d_view_controls and sync_camera_angle_sliders fill those values from the
 * scene before syncing the controls, and the changed procedures read them back into the selected
 * object's material, bump slot or camera. Most procedures act only on a current scene with a
 * selected object.
 */
#include "palettes/view_panel_controls.h"

#include <cstring>
#include <string>

#include "brush/brush_controls.h"
#include "imagestore/image/image_record.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_windows.h"
#include "scene3d/camera_angles.h"
#include "scene3d/dialogs/projection_settings_dialog.h"
#include "scene3d/menus/model_menu_commands.h"
#include "scene3d/object_queries.h"
#include "scene3d/render/render_view.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/view_panel.h"
#include "scene3d/view_tools/camera_angle_sliders.h"
#include "shell/dialog_helpers.h"
#include "shell/menus/adjust_menus.h"
#include "shell/number_texts.h"
#include "shell/pixel_maps.h"
#include "shell/ui_font.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/resources.h"

namespace {

// Control numbers on the panel. Channel names come from string list 600 at item 10 + channel.
// Read-out formats come from item 15 + (n - 74).
constexpr int16_t channel_list = 6;
constexpr int16_t edit_channel_button = 53, placement_button = 55, projection_button = 56;
constexpr int16_t bump_slider = 64, invert_bump_box = 24;
constexpr int16_t camera_sliders[] = {65, 66, 67};
constexpr int16_t first_readout = 74, triangle_readout = 80;
constexpr int16_t lighting_command_buttons[] = {57, 58, 59, 60};
constexpr int16_t panel_strings = 600, channel_name_item = 10, readout_format_item = 15;
constexpr int16_t row_height = 15;
constexpr RGBColor row_grey{0xC0C0, 0xC0C0, 0xC0C0}, row_selected{0xB0B0, 0xB0B0, 0xFFFF}, row_line{0x8080, 0x8080, 0x8080};

// Fixed 16.16 values indexed by slider control number. The sliders point into this array, so it
// must stay at least as large as the highest slider number.
Fixed panel_values[slider_group_slots];
// The previous click on the channel list, kept for double-click detection. It starts with row -1.
list_click last_click{0, {-100, -100}, -1};

// The scene and its one selected object, for the panel's procedures; none while a modal
// dialog passes a click to a palette.
scene_record* panel_scene(int16_t* object) {
  scene_record* scene = current_scene();
  // No scene, a click passed on by a modal dialog, or no selected object each give null.
  if (!scene || palette_click_in_modal() || !selected_object(object)) return nullptr;
  return scene;
}

void set_button(int16_t n, bool enabled) {
  if (enabled) enable_push_button(n, false);
  else disable_push_button(n, false);
}

// --- Sliders.

void material_slider_changed(int16_t n) {
  int16_t object = 0;
  scene_record* scene = panel_scene(&object);
  if (!scene) return;
  // Rendering and the modified flag happen only when the setter reports that the material changed.
  if (!set_material_from_slider(scene->materials[scene->objects[object].material], n, panel_values[n])) return;
  render_view_rows(scene);
  scene->scene_modified = 1;
}
// Gives each material slider a procedure with no arguments that is bound to its own number.
template <int16_t n>
void material_slider_released() {
  material_slider_changed(n);
}

// The bump channel's slot, when it has an image to bump with.
texture_slot* bump_slot_with_image(scene_record* scene, int16_t object) {
  texture_slot* slot = bump_slot(scene, scene->objects[object]);
  return slot && slot->image ? slot : nullptr;
}

void bump_amount_slider_changed() {
  int16_t object = 0;
  scene_record* scene = panel_scene(&object);
  texture_slot* slot = scene ? bump_slot_with_image(scene, object) : nullptr;
  // A bump channel with no image ignores the slider.
  if (!slot) return;
  set_bump_amount(*slot, panel_values[bump_slider]);
  render_view_rows(scene);
  scene->scene_modified = 1;
}

void invert_bump_check_box(int16_t, uint8_t state) {
  int16_t object = 0;
  scene_record* scene = panel_scene(&object);
  texture_slot* slot = scene ? bump_slot_with_image(scene, object) : nullptr;
  // Like the bump slider, the box does nothing until the bump channel has an image.
  if (!slot) return;
  set_bump_inverted(*slot, state != 0);
  render_view_rows(scene);
  scene->scene_modified = 1;
}

void slider_angles(float angles[3]) {
  // Converts Fixed to float, where 65536 is 1.0. For example, 0x00018000 gives 1.5.
  for (int i = 0; i < 3; ++i) angles[i] = float(panel_values[camera_sliders[i]] / 65536.0);
}
void camera_angle_slider_live() {
  float angles[3];
  slider_angles(angles);
  // Called while the thumb is being dragged; the released procedure below is called when it is let
  // go.
  camera_angles_moving(angles);
}
void camera_angle_slider_released() {
  float angles[3];
  slider_angles(angles);
  camera_angles_released(angles);
}

// --- Read-outs.

void format_readout(int16_t n, unsigned char* text) {
  text[0] = 0;
  int16_t object = 0;
  // Text stays empty without a scene, without a strictly selected object, or when the bounds
  // cannot be had.
  if (!current_scene() || !strictly_selected_object(&object)) return;
  double value = 0;
  if (n == triangle_readout) {
    value = object_triangle_count(object);
  } else {
    float box[6];
    if (!object_bounds(object, box)) return;
    // Read-outs 74 to 79 are the six bounds values in order, so read-out 76 shows box[2].
    value = box[n - first_readout];
  }
  Str255 format;
  // For example, read-out 76 uses format item 17 and the triangle read-out 80 uses item 21.
  GetIndString(format, panel_strings, int16_t(readout_format_item + n - first_readout));
  const std::string filled = fill_numbers({reinterpret_cast<const char*>(format + 1), format[0]}, {value});
  // The result is cut to 63 characters.
  text[0] = uint8_t(std::min<size_t>(filled.size(), 63));
  std::memcpy(text + 1, filled.data(), text[0]);
}
template <int16_t n>
void object_readout(unsigned char* text) {
  format_readout(n, text);
}
// The fold enters object_readout for read-outs 74 to 80, seven in all.
template <int16_t... n>
void register_readouts(std::integer_sequence<int16_t, n...>) {
  ((palette_tables.text_format_procs[first_readout + n] = object_readout<first_readout + n>), ...);
}

// --- Buttons.

void edit_channel_button_pressed() {
  int16_t object = 0;
  scene_record* scene = panel_scene(&object);
  // A row of -1 means no channel row is selected, and the button then does nothing.
  const int16_t row = scene ? last_selected_row(scene->objects[object]) : -1;
  if (row < 0) return;
  edit_channel_texture(row);
  update_3d_view_controls();
  adjust_menus();
}

void texture_placement_button() {
  int16_t object = 0;
  scene_record* scene = panel_scene(&object);
  const int16_t row = scene ? last_selected_row(scene->objects[object]) : -1;
  if (row < 0) return;
  texture_placement_command(row);
  update_3d_view_controls();
  adjust_menus();
}

void projection_settings_button() {
  int16_t object = 0;
  scene_record* scene = panel_scene(&object);
  const int16_t row = scene ? last_selected_row(scene->objects[object]) : -1;
  if (row < 0) return;
  projection_settings_dialog(row);
  // Only this button also marks the scene modified.
  scene->scene_modified = 1;
  update_3d_view_controls();
  adjust_menus();
}

// --- The channel list.

Rect row_rect(const Rect& list, int16_t row) {
  // Rows sit inside the list's one-pixel frame. For example, row 2 starts at list.top + 31.
  const int16_t top = int16_t(list.top + 1 + row * row_height);
  return {top, int16_t(list.left + 1), int16_t(top + row_height), int16_t(list.right - 1)};
}

void draw_picture(int16_t id, const Rect& where) {
  // A missing picture resource draws nothing.
  if (Handle picture = GetResource(four_cc("PICT"), id)) DrawPicture(reinterpret_cast<PicHandle>(picture), &where);
}

void draw_text_at(unsigned char* text, int16_t h, int16_t v, int16_t width) {
  if (width <= 0) return;
  // Truncation changes the text in place. A width of 0 or less draws nothing.
  truncate_with_ellipsis(text, width);
  MoveTo(h, v);
  DrawString(text);
}

void draw_channel_row(const scene_record* scene, const object_record& object, const Rect& list, int16_t channel) {
  const Rect row = row_rect(list, channel);
  // A row enabled in channel_enabled gets the selected colour; the rest are grey.
  RGBForeColor(object.channel_enabled[channel] ? &row_selected : &row_grey);
  PaintRect(&row);
  // Every row except the first gets a separator along its top edge.
  if (channel >= 1) {
    RGBForeColor(&row_line);
    MoveTo(row.left, row.top);
    LineTo(int16_t(row.right - 1), row.top);
  }
  ForeColor(blackColor);
  // For example, a row from 16 to 31 gives a centre of 24 and a 14-pixel icon from 17 to 31.
  const int16_t centre = int16_t((row.top + row.bottom) / 2 + 1);
  const int16_t icon_top = int16_t(centre - 7);
  draw_picture(uv_icon_picture(scene, object, channel),
               {icon_top, int16_t(list.left + 1), int16_t(icon_top + 14), int16_t(list.left + 17)});
  draw_picture(current_icon_picture(scene, object, channel),
               {icon_top, int16_t(list.left + 17), int16_t(icon_top + 14), int16_t(list.left + 33)});
  use_ui_font();
  Str255 name;
  GetIndString(name, panel_strings, int16_t(channel_name_item + channel));
  const int16_t baseline = int16_t(row.bottom - 3);
  draw_text_at(name, int16_t(list.left + 34), baseline, 75);
  const int16_t slot = object.channel_slot[channel];
  if (slot >= 0 && scene->texture_slots[slot].image) {
    Str255 file;
    // The file name is copied with its length byte, because draw_text_at truncates its text in
    // place and the image's own name must not change.
    std::memcpy(file, scene->texture_slots[slot].image->file_name, size_t(scene->texture_slots[slot].image->file_name[0]) + 1);
    draw_text_at(file, int16_t(list.left + 114), baseline, int16_t(list.right - 6 - (list.left + 114)));
  }
  // Font, face and size are set back to font 0 at 12 points for whatever draws next.
  TextFace(normal);
  TextFont(0);
  TextSize(12);
}

}  // namespace

void draw_channel_list(palette_object* object, const Rect*) {
  const Rect list = object->hit_rect;
  int16_t selected = 0;
  scene_record* scene = current_scene();
  // Without a selected object the list is drawn as an empty grey box. The modal dialog check of
  // panel_scene is not applied here.
  if (!scene || !selected_object(&selected)) {
    RGBForeColor(&row_grey);
    PaintRect(&list);
    ForeColor(blackColor);
    FrameRect(&list);
    return;
  }
  FrameRect(&list);
  for (int16_t channel = 0; channel < map_channels; ++channel)
    draw_channel_row(scene, scene->objects[selected], list, channel);
}

bool channel_list_click(palette_object* object, EventRecord* event) {
  const Rect list = object->hit_rect;
  const Point where = event->where;
  // The frame's bottom and right edge pixels do not count. A click outside the list returns false,
  // leaving the click unhandled.
  if (where.v < list.top || where.v >= list.bottom - 1 || where.h < list.left || where.h >= list.right - 1) return false;
  int16_t selected = 0;
  scene_record* scene = panel_scene(&selected);
  if (!scene) return false;
  // For example, a click 40 pixels below the top lands in row 2. Rows at or past map_channels are
  // not handled.
  const int16_t row = int16_t((where.v - list.top) / row_height);
  if (row >= map_channels) return false;
  object_record& o = scene->objects[selected];
  const int16_t slot = o.channel_slot[row];
  const bool has_image = slot >= 0 && scene->texture_slots[slot].image;
  const int16_t row_top = int16_t(list.top + row * row_height);
  const int16_t dh = int16_t(where.h - list.left);
  const bool in_row = where.v >= row_top && where.v < row_top + row_height;
  bool acted = false;
  // The first 16 pixels toggle the row's UV set. The next 16 choose the row as map channel, but
  // only if it has a UV set and is not already the channel. Both need an image in the row's slot.
  if (has_image && in_row && dh >= 0 && dh < 16) {
    toggle_channel_uv_set(row);
    acted = true;
  } else if (has_image && in_row && dh >= 16 && dh < 32 && o.channel_uv_set[row] != -1 && row != current_map_channel) {
    choose_map_channel(row);
    acted = true;
  }
  // The clicked row becomes the only enabled row, whatever the click did.
  for (int16_t other = 0; other < map_channels; ++other) o.channel_enabled[other] = other == row;
  const list_click click{TickCount(), where, row};
  const bool twice = is_double_click(last_click, click, GetDblTime());
  last_click = click;
  // A double click that did not land on an icon edits the row's texture.
  if (twice && !acted) edit_channel_texture(row);
  adjust_menus();
  update_3d_view_controls();
  return true;
}

void update_3d_view_controls() {
  scene_record* scene = current_scene();
  // The lighting command buttons need only a scene, not a selection.
  for (int16_t n : lighting_command_buttons) set_button(n, scene != nullptr);
  int16_t selected = 0;
  if (!scene || !selected_object(&selected)) {
    // Without a selected object the sliders and read-outs are synced with their values left
    // unchanged, and the three texture buttons are disabled.
    sync_quickdraw_rect(channel_list, false);
    for (int16_t n : {diffuse_slider, highlight_slider, reflectivity_slider}) sync_slider(n, false);
    for (int16_t n : {edit_channel_button, placement_button, projection_button}) set_button(n, false);
    for (int16_t n = first_readout; n <= triangle_readout; ++n) sync_text_readout(n, false);
    return;
  }
  const object_record& o = scene->objects[selected];
  // The map channel becomes the one that shows the current document's image.
  current_map_channel = channel_showing_image(scene, o, current_document);
  sync_quickdraw_rect(channel_list, false);
  for (int16_t n : {diffuse_slider, highlight_slider, reflectivity_slider}) {
    panel_values[n] = material_slider_value(scene->materials[o.material], n);
    sync_slider(n, false);
  }
  set_button(edit_channel_button, last_selected_row(o) >= 0);
  const texture_slot* bump = bump_slot(scene, o);
  panel_values[bump_slider] = bump_slider_value(bump);
  set_check_box(invert_bump_box, bump_inverted(bump), false);
  sync_slider(bump_slider, false);
  const int16_t row = first_selected_row_with_slot(o);
  set_button(placement_button, row >= 0);
  // Placement needs a selected row with a slot. Projection also needs that slot's projection not
  // to be mesh UV.
  set_button(projection_button, row >= 0 && scene->texture_slots[o.channel_slot[row]].projection != projection_mesh_uv);
  for (int16_t n = first_readout; n <= triangle_readout; ++n) sync_text_readout(n, false);
}

void sync_camera_angle_sliders() {
  scene_record* scene = current_scene();
  float angles[3] = {0, 0, 0};
  // Without a scene all three sliders show 0.
  if (scene) camera_angles_of(scene, angles);
  for (int i = 0; i < 3; ++i) {
    // Rounds half away from zero. For example, 0.1 gives 6554 and -0.1 gives -6554.
    panel_values[camera_sliders[i]] = Fixed(angles[i] * 65536 + (angles[i] < 0 ? -0.5f : 0.5f));
    sync_slider(camera_sliders[i], false);
  }
}

void register_view_panel_controls() {
  control_tables& t = palette_tables;
  for (int16_t n : {diffuse_slider, highlight_slider, reflectivity_slider, bump_slider, camera_sliders[0],
                    camera_sliders[1], camera_sliders[2]})
    t.slider_bind_procs[n] = [](dialog_slider* slider) {
      const auto* object = static_cast<const palette_object*>(slider->palette);
      if (object) slider->value = &panel_values[object->slider.control];
    };
  // Material and bump sliders read as percentages; camera sliders show two decimals.
  for (int16_t n : {diffuse_slider, highlight_slider, reflectivity_slider, bump_slider}) t.slider_format_procs[n] = format_slider_percent;
  for (int16_t n : camera_sliders) t.slider_format_procs[n] = format_value_two_decimals;
  t.slider_changed_procs[diffuse_slider] = material_slider_released<diffuse_slider>;
  t.slider_changed_procs[highlight_slider] = material_slider_released<highlight_slider>;
  t.slider_changed_procs[reflectivity_slider] = material_slider_released<reflectivity_slider>;
  t.slider_changed_procs[bump_slider] = bump_amount_slider_changed;
  t.check_box_changed_procs[invert_bump_box] = invert_bump_check_box;
  for (int16_t n : camera_sliders) {
    // Camera sliders move the camera live while dragging and commit on release.
    t.slider_live_procs[n] = camera_angle_slider_live;
    t.slider_changed_procs[n] = camera_angle_slider_released;
  }
  register_readouts(std::make_integer_sequence<int16_t, triangle_readout - first_readout + 1>{});
  t.push_button_action_procs[edit_channel_button] = edit_channel_button_pressed;
  t.push_button_action_procs[placement_button] = texture_placement_button;
  t.push_button_action_procs[projection_button] = projection_settings_button;
  t.quickdraw_rect_draw_procs[channel_list] = draw_channel_list;
  t.quickdraw_rect_click_procs[channel_list] = channel_list_click;
  // Scene code reaches this panel's updates through these two hooks.
  scene_hooks.update_3d_view_controls = update_3d_view_controls;
  scene_hooks.update_camera_angle_sliders = sync_camera_angle_sliders;
}
