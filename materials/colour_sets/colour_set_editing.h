// Editing the colour set from the palette's colour-set page: the grid settings stepped by the
// mini buttons, names and spacing switched off and on, the lock, the sort order, new and opened
// sets, and swatches added and deleted. Every edit of a locked set refuses with message 287.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// Mini button n (1 to 16): halves, decrements, increments or doubles HEIGHT (1-4), WIDTH (5-8),
// ROWS (9-12) or COLS (13-16), within 1 to 256 (sides) or 1 to 1024 (counts).
void step_colour_set_setting(int16_t button);
// Check box 3 (names) and 4 (spacing): off keeps the value to put back when switched on.
void colour_set_check_box_changed(int16_t control, uint8_t state);
void set_color_set_lock(int16_t control, uint8_t state);

// Radio group 29: 0 the file's order, 1 hue, 2 luminance, 3 saturation (each then by two more).
int16_t get_color_set_sort_key();
void sort_colour_set(int16_t key);
// Whether swatch a sorts after swatch b under the key.
bool swatch_comes_after(const void* a, const void* b);

bool new_color_set();
void add_current_color_to_set();
void add_named_color_to_set(uint32_t color, ConstStr255Param name);
void delete_selected_swatch();
void open_color_set_command();

// The grid after an addition made the count: a single row or column grows, else the rows.
void grow_grid_for(int16_t count);

// The text of read-out 32 to 38 (a Str63).
void colour_set_readout_text(int16_t readout, unsigned char* text);
