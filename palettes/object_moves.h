// Moving a palette object up or down its window: every Rect it keeps, with those of the dialog
// pop-up, slider or native scroll bar it carries.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"

void move_object_vertically(palette_object* object, int16_t dv);
void move_rect_vertically(Rect* rect, int16_t dv);
