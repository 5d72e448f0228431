// The document information read-out: a small window over the bottom-left corner of the current
// document's window with its width, height and resolution in the document's units, shown while
// the mouse button is held.
#pragma once

#include <cstdint>

#include "toolbox/quickdraw.h"

// String list 6: the names of the length units (item n for unit n), of the resolution units
// (item 6 + unit) and the read-out's labels.
enum : int16_t {
  unit_names_list = 6,
  resolution_unit_names = 6,
  width_label = 9,
  height_label = 10,
  resolution_label = 11,
};

constexpr int16_t info_readout_width = 200;
constexpr int16_t info_readout_height = 65;

// A length of pixels in its unit: "300 pixels", or "2.00 inches (300 pixels)".
void format_readout_length(int16_t pixels, int16_t unit, double resolution, Str255 text);
// A resolution given in pixels an inch: "150.0 pixels/inch" for unit 1, else per centimetre.
void format_readout_resolution(double resolution, int16_t unit, Str255 text);

// The read-out's rectangle (global) with its bottom-left corner at that of the content (global),
// moved so that it lies on the desktop and below the menu bar.
Rect place_info_readout(const Rect& content);

// Shows the read-out of the current document while the mouse button is down.
void draw_info_readout();

// The document windows show the read-out through their table of procedures; once at start-up.
void install_info_readout();
