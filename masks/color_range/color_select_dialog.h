// Edit > Select by Colour...: the user samples colours in the document while dialog 106 shows
// the range as three range controls; the matching pixels are previewed in the mask, and OK
// traces them into a compound frisket that can be edited and undone.
#pragma once

#include <cstdint>

constexpr int16_t select_by_colour_dialog = 106;
constexpr int16_t select_by_colour_undo_name = 252;
// The range controls' labels (string list 2) and pictures.
constexpr int16_t hue_range_label = 71, saturation_range_label = 72, lightness_range_label = 73;
constexpr int16_t hue_range_picture = 90, lightness_range_picture = 91, saturation_range_picture = 92;

// The menu command; nothing happens without a document or without the colour range tables.
void color_select_dialog();
