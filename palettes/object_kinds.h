// The draw and click procedures of the 26 kinds of palette object. The repaint calls the draw
// procedures in three passes (1 and 2 off screen, 3 in the window) and the click walk calls
// the click procedures; nothing else does: both reach them through the kind tables.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"

// Enters every kind's draw procedure and the click procedures of kinds 2, 6, 8, 9, 12, 17,
// 22, 23, 24 and 26 in the kind tables.
void register_object_kinds();

// Sets or clears the disabled look of every object of the page's ring whose set number is k
// (a flat colour takes split as its split while disabled, -1 otherwise); with redraw, and when
// the page is shown, the union of their draw Rects is repainted at once. Nothing for k = -1.
void disable_object_set(state_record* state, int16_t k, int16_t split, bool disable, bool redraw);

// The baseline of a text object's name below its top: 8 for 8 or 10 pixels high, else 7.
int16_t text_baseline_offset(int16_t height);

// A narrow slider's step between positions and the thumb's offset from the top while it is
// drawn (the drag offset added while tracked); a step of 0 leaves the thumb at the top.
int16_t narrow_slider_step(const palette_object* object);
int16_t narrow_slider_thumb_offset(const palette_object* object);
