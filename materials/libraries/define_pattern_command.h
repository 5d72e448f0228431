// Defining patterns: the selection (or the current floater) stored in the current pattern
// library as a named wrap-around item after dialog 39 has shown it repeated by the chosen tiling
// mode and shift; or the current document itself made a pattern that cloning repeats.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "materials/libraries/pattern_tiling.h"

constexpr int16_t define_pattern_dialog_id = 39;
enum : int16_t { pattern_exists_alert = 131 };

// The tiling mode and the shift fraction (0 .. 1.0 of the copies' width or height), kept for
// the run: the dialog starts from them and OK keeps its changes.
struct pattern_tiling_settings {
  double fraction = 0.0;
  int16_t mode = tiling_rectangular;
};
extern pattern_tiling_settings pattern_remembered;

// The rectangle of the source resampled into rows x columns packed pixels; the resampler's
// result code.
int16_t make_pattern_thumbnail(image_record* source, const Rect& rect, int16_t rows, int16_t columns, uint32_t* buffer);

// The pattern's wrap offset in pixels: none for rectangular tiling, else the fraction of its
// width (rows shifted) or height (columns shifted).
int16_t pattern_wrap_offset(int16_t mode, double fraction, int16_t height, int16_t width);

// Whether the commands below have something to work on.
bool can_define_pattern();
// Patterns item 1: the whole command (the argument is not used).
void define_pattern_dialog(int16_t argument);
// Patterns item 2: the current document wraps around rectangularly and is cloned in place.
void define_pattern();
