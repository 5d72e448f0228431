// Canvas > Image Size (also Command-Shift-R): the document's width, height and resolution in
// units of the user's choice, kept in proportion, with the memory the image takes now and
// would take after the change. With the pixel dimensions kept only the resolution changes;
// otherwise the document and its layers are resampled by one factor.
#pragma once

#include <cstdint>

#include "toolbox/types.h"


// Lives for the run; the dialog's check box shows it.
extern bool keep_pixel_dimensions;

void image_size_command();
// Appends the memory of an image of the values' size (in their units, resolution in pixels
// an inch, the document's size being 100 percent) to the text: "512K", "3 MB".
void image_size_memory_text(double width_value, double height_value, double resolution, int16_t width_unit,
                            int16_t height_unit, int16_t document_width, int16_t document_height, Str255 text);
