// Dialog 65: places a floater, or a pyramid opened from its file, into the current document as
// a new reference floater at a chosen scale. While the dialog is up an outline of the placed
// size follows the mouse over the document window; a click there places the image at once.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;
struct image_name_info;
struct pyramid_record;

// The scale that fits a source of height x width into nine tenths of the visible part of the
// document (at most 1.0), and the placed size in window pixels as a rectangle centred on (0, 0).
Fixed placing_scale(image_record* document, int16_t height, int16_t width);
Rect placing_outline(image_record* document, int16_t height, int16_t width, Fixed x_scale, Fixed y_scale);

// The source is the floater, or with none the pyramid (whose file name the caller gives). False
// without a current document or source, when the dialog cannot be made, or when it is cancelled;
// true when the reference floater was placed.
bool place_image_dialog(image_record* floater, pyramid_record* pyramid, ConstStr255Param name);
// Placing from a file: the pyramid file is opened (its messages when it cannot be) and placed
// through the dialog; the new floater holds it, and it is released when nothing was placed.
bool place_image_file_dialog(const image_name_info* spec);
