// Negative (menu 169 item 5): every pixel's colour inverted, or on a mask-editing image its mask
// byte; no dialog.
#pragma once

#include "imagestore/image/image_record.h"

constexpr int16_t negative_item = 5;
constexpr int16_t negative_undo_name = 24;  // item of string list 17
constexpr int16_t negative_message = 172;   // item of string list 1, shown as progress

void negative_command();
// The rows of the rectangle inverted; false when memory was short or the user cancelled.
bool invert_rect_rows(image_record* image, const Rect& rect, bool through_mask);
