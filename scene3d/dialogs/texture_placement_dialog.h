// The texture placement dialog (611): the projection kind of one map channel's texture on the
// selected object, what the projection is aligned with (the object, the view, or another
// channel's placement), and its scales and offsets in texels.
#pragma once

#include <cstdint>

enum : int16_t { texture_placement_dialog_id = 611, placement_channel_menu_id = 115 };

// True when confirmed and the slot was set; false without a current scene, a selected object
// or an image on the channel, when the dialog cannot be made, or when cancelled (the slot is
// then as it was). With cancel_allowed 0 the Cancel button is dimmed.
bool texture_placement_dialog(int16_t channel, uint8_t cancel_allowed);
