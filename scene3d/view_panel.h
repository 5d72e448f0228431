// The 3D view panel's work on the selected object, from values: which channel is the one being
// painted, the material and bump values its sliders hold, the pictures of its channel list and
// the double-click rule of that list.
#pragma once

#include "scene3d/scene_record.h"

constexpr int16_t bump_channel = 1;

// The first channel (0-4) of the object whose texture slot shows image; -1 when none does.
int16_t channel_showing_image(const scene_record* scene, const object_record& object, const image_record* image);

// The material sliders: diffuse 56, highlight 57, reflectivity 58 (16.16).
constexpr int16_t diffuse_slider = 56, highlight_slider = 57, reflectivity_slider = 58;
Fixed material_slider_value(const material_record& material, int16_t slider);
// The coefficient and its x 4096 copy; false for a slider of another number.
bool set_material_from_slider(material_record& material, int16_t slider, Fixed value);

// The slot of the object's bump channel, none without one.
texture_slot* bump_slot(scene_record* scene, const object_record& object);
// Slider 64 shows the amount's size, check box 24 whether it is inverted (negative).
Fixed bump_slider_value(const texture_slot* slot);
uint8_t bump_inverted(const texture_slot* slot);
// The amount takes the slider's size and keeps its sign; the check box sets the sign.
void set_bump_amount(texture_slot& slot, Fixed value);
void set_bump_inverted(texture_slot& slot, bool inverted);

// Rows of the channel list whose row flag is set: the first whose channel has a texture slot,
// and the last of all; -1 when none.
int16_t first_selected_row_with_slot(const object_record& object);
int16_t last_selected_row(const object_record& object);

// The pictures of a channel row: its UV-set icon and its current-channel icon.
int16_t uv_icon_picture(const scene_record* scene, const object_record& object, int16_t channel);
int16_t current_icon_picture(const scene_record* scene, const object_record& object, int16_t channel);

// A click on the list: a second one on the same row, within the double-click time and less than
// 3 pixels from the first each way, is a double click.
struct list_click {
  uint32_t tick;
  Point where;
  int16_t row;
};
bool is_double_click(const list_click& first, const list_click& second, uint32_t double_click_ticks);
