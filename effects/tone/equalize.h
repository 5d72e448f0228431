// Equalize: the tones of the target stretched between a black and a white point with a
// mid-tone power curve. The dialog shows the histogram with the two points as markers to drag
// under it and a mid-tone slider; the curve is previewed on the document through the channel
// tables and applied on OK. Option with the command keeps the last accepted histogram and
// settings; a check box applies the curve to the whole image.
#pragma once

#include <cstdint>

#include "toolbox/events/events.h"

constexpr int16_t equalize_item = 4;  // menu 169
void equalize_dialog(EventModifiers modifiers);
// The channel tables from the current settings, and the view redrawn.
void update_equalize_preview();
// The curve applied to the current document's target (with whole_image, to all of it, not
// through the mask) with undo and progress; false when cancelled or memory was short.
bool apply_equalize(bool whole_image);
