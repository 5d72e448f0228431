// The New Image dialog (dialog 9): the size, resolution, units and paper colour of a new image.
// Its last confirmed answer is kept as "NEWP" 0 in the preferences file and offered next time.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// What File > New Image keeps between uses and hands to new_image_document.
struct new_image_settings {
  int16_t width;           // pixels
  int16_t height;          // pixels
  double resolution;       // pixels an inch
  int16_t width_unit;      // item of the units menu (unit_pixels, unit_inches, ...)
  int16_t height_unit;
  int16_t resolution_unit;  // resolution_per_inch, or any other value: per centimetre
  uint32_t paper_colour;   // 0x00RRGGBB
};

// The dialog's values as the user sees them: lengths in their own units.
struct new_image_values {
  double width;
  double height;
  double resolution;  // pixels an inch, whatever unit shows it
  int16_t width_unit;
  int16_t height_unit;
  int16_t resolution_unit;
  uint32_t paper_colour;
};

// The largest side in pixels, and the range each typed number must be in.
constexpr double largest_new_image_side = 32767;
constexpr double smallest_new_image_value = 0.2;
constexpr double largest_new_image_value = 10000;

// "NEWP" 0: 22 bytes. A resource of another size or with a unit outside the units menus is
// not used.
constexpr int32_t new_image_record_size = 22;
bool read_new_image_record(short preferences_file, new_image_values* values);
bool write_new_image_record(short preferences_file, const new_image_values& values);

// What the dialog opens with: the stored record, else the settings with both lengths in
// default_units.
new_image_values starting_new_image_values(const new_image_settings& settings, short preferences_file,
                                            int16_t default_units);

// The line under the dialog's group box: message 522, then (unless a side is larger than
// largest_new_image_side pixels) the memory the image takes, in K (message 83) or MB (84).
// False when a side is too large, which disables OK.
bool new_image_size_text(double width_pixels, double height_pixels, Str255 text);

// A length shown in one unit, shown in another at the resolution (pixels an inch).
double convert_length_unit(double value, int16_t from_unit, int16_t to_unit, double resolution);

// The paper colour of new images (0x00RRGGBB): the stored record's, else the dialog's last
// confirmed choice (white until then). Documents read from files that keep none take it.
uint32_t paper_colour_of_new_images();

// Runs the dialog on the settings; true, with the settings and the stored record updated, when
// the user confirmed it. The caller disables the menu bar around it.
bool new_image_dialog(new_image_settings* settings);
