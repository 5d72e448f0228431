/*
 * Helpers for the 3D view panel that work only on values. They read and write an object's material
 * coefficients and bump amount from 16.16 slider values, map its channels to texture slots through
 * channel_slot, choose the picture id for each channel row, and test list clicks for a double
 * click. Each float coefficient is written together with an int16_t copy scaled by 4096.
 */
#include "scene3d/view_panel.h"

#include <cstdlib>

namespace {

enum : int16_t {
  uv_set_picture = 150,       // + 1 on a selected row
  no_uv_set_picture = 152,    // + 1 on a selected row
  current_channel_picture = 614,
  other_channel_picture = 616,
  no_image_picture = 618,
};

// Rounds half up for positive values: 0.75 gives 49152.5, which stores as 49152.
Fixed to_fixed(double x) { return Fixed(x * 65536 + 0.5); }

// Null when the channel's slot index is out of range, such as -1 on a channel with no slot.
const texture_slot* slot_of(const scene_record* scene, const object_record& object, int16_t channel) {
  const int16_t slot = object.channel_slot[channel];
  return slot >= 0 && slot < scene_texture_slots ? &scene->texture_slots[slot] : nullptr;
}

bool has_image(const scene_record* scene, const object_record& object, int16_t channel) {
  const texture_slot* slot = slot_of(scene, object, channel);
  return slot && slot->image;
}

}  // namespace

// A null image never matches; the lowest matching channel wins.
int16_t channel_showing_image(const scene_record* scene, const object_record& object, const image_record* image) {
  if (!image) return -1;
  for (int16_t channel = 0; channel < map_channels; ++channel) {
    const texture_slot* slot = slot_of(scene, object, channel);
    if (slot && slot->image == image) return channel;
  }
  return -1;
}

// Any other slider number reads as 0.
Fixed material_slider_value(const material_record& material, int16_t slider) {
  switch (slider) {
    case diffuse_slider: return to_fixed(material.diffuse);
    case highlight_slider: return to_fixed(material.highlight);
    case reflectivity_slider: return to_fixed(material.reflectivity);
    default: return 0;
  }
}

bool set_material_from_slider(material_record& material, int16_t slider, Fixed value) {
  // 0x8000 gives 0.5, and 2048 in the scaled copy.
  const float number = float(value / 65536.0);
  const auto fixed = int16_t(number * 4096);
  switch (slider) {
    case diffuse_slider: material.diffuse = number, material.diffuse_fixed = fixed; return true;
    case highlight_slider: material.highlight = number, material.highlight_fixed = fixed; return true;
    case reflectivity_slider: material.reflectivity = number, material.reflectivity_fixed = fixed; return true;
    default: return false;
  }
}

// Uses slot_of's range check on the bump channel.
texture_slot* bump_slot(scene_record* scene, const object_record& object) {
  return const_cast<texture_slot*>(slot_of(scene, object, bump_channel));
}

Fixed bump_slider_value(const texture_slot* slot) {
  if (!slot) return 0;
  return to_fixed(slot->amount < 0 ? -slot->amount : slot->amount);
}

uint8_t bump_inverted(const texture_slot* slot) { return slot && slot->amount < 0 ? 1 : 0; }

// The sign comes from the current amount, so -0.2 with a slider value of 0x4000 becomes -0.25,
// scaled -1024; a zero amount takes the positive value.
void set_bump_amount(texture_slot& slot, Fixed value) {
  float amount = float(value / 65536.0);
  if (slot.amount < 0) amount = -amount;
  slot.amount = amount;
  slot.amount_fixed = int16_t(amount * 4096);
}

void set_bump_inverted(texture_slot& slot, bool inverted) {
  // Nothing changes when the sign already matches; a zero amount stays zero and still reads as not
  // inverted.
  if (inverted == (slot.amount < 0)) return;
  slot.amount = -slot.amount;
  slot.amount_fixed = int16_t(-slot.amount_fixed);
}

int16_t first_selected_row_with_slot(const object_record& object) {
  for (int16_t row = 0; row < map_channels; ++row)
    if (object.channel_enabled[row] && object.channel_slot[row] >= 0) return row;
  return -1;
}

int16_t last_selected_row(const object_record& object) {
  for (int16_t row = map_channels - 1; row >= 0; --row)
    if (object.channel_enabled[row]) return row;
  return -1;
}

// A selected row with an image and a UV set gives 151; a selected row without an image gives 619.
int16_t uv_icon_picture(const scene_record* scene, const object_record& object, int16_t channel) {
  const int16_t selected = object.channel_enabled[channel] ? 1 : 0;
  if (!has_image(scene, object, channel)) return int16_t(no_image_picture + selected);
  return int16_t((object.channel_uv_set[channel] != -1 ? uv_set_picture : no_uv_set_picture) + selected);
}

int16_t current_icon_picture(const scene_record* scene, const object_record& object, int16_t channel) {
  const int16_t selected = object.channel_enabled[channel] ? 1 : 0;
  if (!has_image(scene, object, channel)) return int16_t(no_image_picture + selected);
  // An unselected current channel with an image gives 614.
  return int16_t((channel == current_map_channel ? current_channel_picture : other_channel_picture) + selected);
}

bool is_double_click(const list_click& first, const list_click& second, uint32_t double_click_ticks) {
  // The tick difference is unsigned, so a second tick earlier than the first wraps to a large
  // value and fails. Time is inclusive, but a distance of exactly 3 pixels is not a double click.
  return second.row == first.row && second.tick - first.tick <= double_click_ticks &&
         std::abs(second.where.h - first.where.h) < 3 && std::abs(second.where.v - first.where.v) < 3;
}
