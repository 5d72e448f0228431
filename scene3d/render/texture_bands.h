// The band tables of the view pixels: per view row and per view column, the (wrapped) texel
// extent of one texture slot shown there on the current map channel.
#pragma once

#include <cstdint>

// Marks the bands for slot; nothing when the slot has no image, no channel is current, or the
// tables already describe this slot (band_slot = -1 makes them stale).
void mark_visible_texture_bands(int16_t slot);
