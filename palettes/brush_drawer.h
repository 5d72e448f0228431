// The brush drawer (drawer 2 of the brush palette): one icon per brush of the open brush
// library, made from the brush's picture and kept in the library ('QJBI' beside each 'PICT');
// its front row is radio group 7, whose buttons are the front positions, 0-based.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"
#include "toolbox/types.h"

constexpr int16_t brush_drawer_number = 2, brush_front_group = 7;
constexpr int16_t brush_icon_side = 30;

// A 30 x 30 pic of the picture drawn at its frame size; none when memory runs short.
Handle make_brush_icon(Handle picture);
// Every picture of the library without an icon gets one; icons whose picture is gone are
// removed. The library is written when anything changed.
void update_brush_icons();

// Drawer 2's fill procedure: the icons brought up to date, then one thing per icon in the
// library's order. A saved front row (the palette places' slots) is taken when it is
// consistent, else icon i takes front position i - 1; then the chosen position's brush is
// chosen. Without an open library the drawer stays as it is.
void fill_brush_drawer(drawer_record* drawer, palette_record* palette, state_record* state,
                       const void* saved_front_slots);
// Fills the drawer again after the library gained a brush, keeping its front row, or after
// another library was opened; the current brush stays (nothing is loaded).
void refill_brush_drawer();
// After another library was opened: the drawer filled from it (no saved front row) and its
// first front brush chosen; without a drawer the library's first brush is chosen.
void brush_library_changed();

// Radio group 7's set and press procedure: the brush of the thing at that front position
// becomes current; nothing when no thing is shown there.
void select_brush_thing(int16_t position);
// Radio group 7's value: the front position of the current brush's thing, -1 when it has none
// in front.
int16_t current_brush_thing();
// The start-up refresh: the brush of the chosen front position is chosen.
void brush_list_cell_proc();
// The thing of that name brought to the front row (not chosen through the drawer: the caller
// loads the brush) and radio group 7 shown on it. False when the drawer has no such thing.
bool show_brush_in_drawer(ConstStr255Param name);
