// Building the palettes at start-up: every "R5PA" resource of the program's resource file
// becomes a palette with its pages, radio groups, drawers and controls, each control bound by
// its number to its control group's tables, and one floating window placed from the palette
// layout. It runs once, after the control tables, the layout, the backgrounds and the button
// pieces exist.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"
#include "palettes/palette_stored_form.h"

// The sliders and pop-ups of the last build that no owner's procedure points at a setting.
extern int16_t unbound_slider_count, unbound_popup_count;

// Builds every palette from the file's "R5PA" resources, which stays the current resource
// file. False when there is none, when a record cannot be built, or when a resource is short or
// damaged (a count or kind that its bytes do not hold): the caller shows message 288.
bool build_palettes(short program_file);

// The dialog slider of a slider object, over its hit Rect (2 pixels lower) on the palette's
// window, with the procedures of its control number; without a bind procedure its value lives
// in the object and unbound_slider_count grows. False when memory is short.
bool make_palette_slider(palette_object* object, palette_record* palette);
// The dialog pop-up of a popup object on the palette's window, with its menu; bound by the bind
// procedure of its control number, else unbound_popup_count grows.
void install_palette_popup(palette_object* object, palette_record* palette);

// Reads one object at the stream's position for a page with these radio groups and drawer,
// and advances the stream past it; false when it cannot be built.
bool build_palette_object(palette_stream* stream, palette_record* palette, record_ring* groups,
                          palette_object** out, drawer_record* drawer);
