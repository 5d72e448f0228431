// The floater controls derived from the current document's current layer item.
#include "floaters/floater_controls.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/layers/layer_items.h"
#include "masks/shape_items.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"

uint8_t floater_controls_frozen = 0;
// Opacity 0x10000 is 1.0 in 16.16 fixed point. Both popups and both radio groups start at value 1,
// and no push button starts enabled.
floater_control_values floater_controls = {1, 1, 0x10000, 0, 0, 0, 1, 1, {}, 0};

namespace {

// These buttons are enabled whenever there is a current item and disabled when there is none.
constexpr int16_t buttons_of_an_item[] = {to_front_button, to_back_button, forward_button, backward_button,
                                          group_button,    second_group_button, canvas_size_button_number,
                                          trim_button,     drop_button,    second_drop_button};
// The fill method occupies six bits of the shape's flags, taken after the shift.
constexpr uint32_t shape_method_bits = 0x3F;

// Button n maps to bit n of a 64-bit mask, so n must lie in 0 to 63; for example,
// second_drop_button (62) is bit 62.
void enable_button(int16_t n, bool on) {
  const uint64_t bit = uint64_t(1) << n;
  floater_controls.enabled_buttons = on ? floater_controls.enabled_buttons | bit : floater_controls.enabled_buttons & ~bit;
}

void enable_objects_item(int16_t item, bool on) {
  MenuHandle menu = GetMenuHandle(objects_menu);
  if (menu == nullptr) return;
  if (on)
    EnableItem(menu, item);
  else
    DisableItem(menu, item);
}

// The mask radio value is left as it was; only the mode bytes and the visibility value are reset.
void clear_modes() {
  floater_control_values& v = floater_controls;
  for (uint8_t& byte : v.mode_bytes) byte = 0;
  v.visibility_mode_value = 1;
}

void group_values() {
  floater_control_values& v = floater_controls;
  v.composite_popup_value = 1;
  v.opacity_slider_value = 0x10000;
  v.stroke_width_value = 0;
  // The old feather is saved before it is zeroed, so previous_feather_value holds the slider's
  // last value.
  v.previous_feather_value = v.feather_slider_value;
  v.feather_slider_value = 0;
  clear_modes();
}

void image_values(image_record* floater) {
  floater_control_values& v = floater_controls;
  // The composite method is stored from 0 and shown from 1.
  v.composite_popup_value = int16_t(floater->composite_method + 1);
  v.opacity_slider_value = Fixed(floater->opacity);
  v.previous_feather_value = v.feather_slider_value;
  v.feather_slider_value = floater->feather;
  v.mode_bytes[0] = mask_on_of(floater);
  v.mode_bytes[1] = mask_inverted_of(floater);
  v.mode_bytes[2] = visibility_on_of(floater);
  v.mode_bytes[3] = visibility_variant_of(floater);
  enable_button(mask_from_friskets_button, !ring_is_empty(&floater->frisket_ring));
  // For example, mask on and not inverted gives index 2, shown as 3. Visibility passes the inverse
  // of its variant, so visibility on with the variant clear gives index 1, shown as 2, matching
  // the visibility pair's meaning of mode 1.
  v.mask_mode_value = int16_t(mode_index_of(mask_on_of(floater), mask_inverted_of(floater)) + 1);
  v.visibility_mode_value = int16_t(mode_index_of(visibility_on_of(floater), !visibility_variant_of(floater)) + 1);
}

void shape_values(cruiser* shape) {
  floater_control_values& v = floater_controls;
  // For example, fill method bits equal to 2 give a popup value of 3.
  v.shape_composite_popup_value = int16_t(((shape->flags >> shape_fill_method_shift) & shape_method_bits) + 1);
  v.composite_popup_value = 1;
  take_shape_control_values(shape);
  v.previous_feather_value = v.feather_slider_value;
  v.feather_slider_value = 0;
  clear_modes();
}

}  // namespace

void take_shape_control_values(cruiser* shape) {
  floater_controls.opacity_slider_value = Fixed(shape_of(shape)->fill_opacity);
  floater_controls.stroke_width_value = shape_of(shape)->stroke_width;
}

// For example, on = 1 with variant = 0 gives 2; on = 0 gives 0 whatever the variant.
int16_t mode_index_of(uint8_t on, uint8_t variant) {
  if (!on) return 0;
  return variant ? 1 : 2;
}

void mode_flags_of(int16_t index, uint8_t* on, uint8_t* variant) {
  switch (index) {
    case 0: *on = 0; *variant = 0; break;
    case 1: *on = 1; *variant = 1; break;
    case 2: *on = 1; *variant = 0; break;
    default: break;
  }
}

// The argument is ignored here. Drop All depends only on whether the ring has items, even when
// there is no current item.
void derive_floater_controls(int16_t) {
  floater_control_values& v = floater_controls;
  image_record* document = current_document;
  const bool any_items = document != nullptr && !ring_is_empty(&document->header.children);
  enable_button(drop_all_button, any_items);
  enable_objects_item(drop_all_item, any_items);
  cruiser* item = document != nullptr ? document->current_item : nullptr;
  if (item == nullptr) {
    for (int16_t n : buttons_of_an_item) enable_button(n, false);
    for (int16_t n : {mask_from_friskets_button, ungroup_button, collapse_button}) enable_button(n, false);
    for (int16_t i : {group_item, ungroup_item, drop_item, collapse_item}) enable_objects_item(i, false);
    v.composite_popup_value = 1;
    v.opacity_slider_value = 0x10000;
    v.stroke_width_value = 0;
    v.feather_slider_value = 0;
    // Unlike the group and shape paths, which save the old feather first, the no-item path also
    // zeroes the previous feather.
    v.previous_feather_value = 0;
    clear_modes();
    return;
  }
  for (int16_t n : buttons_of_an_item) enable_button(n, true);
  enable_objects_item(group_item, true);
  enable_objects_item(drop_item, true);
  const bool group = is_group(item);
  enable_button(ungroup_button, group);
  enable_button(collapse_button, group);
  enable_objects_item(ungroup_item, group);
  enable_objects_item(collapse_item, group);
  // The mask-from-friskets button is first disabled; only image_values enables it again, and only
  // when the floater has friskets.
  enable_button(mask_from_friskets_button, false);
  if (group)
    group_values();
  else if (item->kind == cruiser_image)
    image_values(image_of(item));
  else
    shape_values(item);
}
