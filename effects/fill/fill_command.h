// Fill (Effects > Fill...): fills the selection, the area of the active friskets, the current
// floater or, on an image that edits its mask, the mask bytes, from the fill source at an
// opacity, with a dialog, a live preview and undo.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

constexpr int16_t fill_undo_name = 48;
constexpr int16_t fill_dialog_id = 1;

// With -1 the dialog is shown; any other mode fills with the stored source and opacity.
void fill_command(int16_t mode);
// Fills the rectangle of the image by the current source and opacity (into the effect preview
// in preview mode). False when the filler failed; *cancelled tells whether the user cancelled
// (the cancelled flag is then cleared).
bool fill_target_rect(image_record* image, const Rect& rect, bool preview, bool* cancelled);
