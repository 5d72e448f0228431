// The settings of a layer item that the floater palette changes: an image floater's feather,
// opacity and two mode pairs, its mask made again from its friskets, a shape's stroke width, the
// name, place and composite method from the item settings dialog, and the outline display and
// drop-with-mask switches.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// A new feather (16.16 pixels) for the floater: its friskets are feathered and rendered into its
// mask again. Message 348 when its mask no longer follows its friskets (or it has none); alert
// 127 and the largest feather that fits when the feather is larger. With with_undo one step of
// kind 20.
void floater_feather_command(image_record* floater, Fixed feather, uint8_t with_undo);
// A new opacity (16.16, 1.0 kept as 65535): an image floater's, or a shape's fill opacity. The
// caller keeps the old one for undo (apply_opacity_to_selected: every item in one step).
void set_floater_opacity(cruiser* item, Fixed opacity);
void set_shape_stroke_width(cruiser* item, Fixed width);
// Radio groups 23 and 24: the chosen button index, and the index to show.
void mask_mode_radio_set(int16_t index);
void visibility_mode_radio_set(int16_t index);
int16_t mask_mode_radio_get();
int16_t visibility_mode_radio_get();
// The floater's mask rendered again from its selected friskets (kind 1 of its mask, name 101);
// message 359 when none is selected.
void mask_from_selected_friskets(image_record* floater);
bool any_selected_frisket(ring_node* ring);
// Every plain frisket of the ring (compound members too) gets the feather.
void set_frisket_ring_feather(ring_node* ring, Fixed feather);
// The item settings dialog's result for the current item: name, move by (dh, dv), method.
void set_floater_placement(ConstStr255Param name, int16_t dv, int16_t dh, int16_t method);
// Check box 14: the layer outlines shown or not; the selected items are redrawn.
void apply_to_selected_floaters(int16_t ignored, uint8_t flag);
// Check box 15.
void set_drop_with_mask(int16_t ignored, uint8_t flag);
// After Undo or Redo of a floater value (kinds 18 to 21): a feather is rendered again, and the
// controls show the value.
void floater_value_restored(cruiser* item, int16_t kind);
