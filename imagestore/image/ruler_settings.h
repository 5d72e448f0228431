// A document's ruler and guide switches as one 14-byte block (the 16- and 32-bit fields in the
// machine's byte order): rulers shown, snap to ticks, unit, origin x and y (16.16), guides
// shown, snap to guides.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

constexpr int32_t ruler_settings_bytes = 14;
// The units a ruler is graduated in (the length units of shell/units.h).
enum : int16_t { ruler_unit_pixels = 1, ruler_unit_picas = 5 };

// None when the image has no ruler record or the block cannot be had.
Handle save_ruler_settings(const image_record* image);
// Takes a block of at least 14 bytes into the ruler and guide records (a unit out of range
// keeps the one the ruler has); false (nothing changed) for a shorter block or an image
// without a ruler record.
bool load_ruler_settings(image_record* image, Handle settings);
