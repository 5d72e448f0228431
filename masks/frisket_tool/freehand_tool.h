// The frisket drawing tool (tool 11): a freehand drag in the current document becomes a path
// fitted with cubic segments, which becomes a selected, active frisket; a click without a drag
// clears the selection and the point selection.
#pragma once

#include <cstdint>

#include "masks/shape_items.h"
#include "toolbox/events/events.h"

// Undo name of a drawn frisket.
constexpr int16_t undo_name_draw_frisket = 234;

// How a drawn frisket joins the others: 0 replaces them (they are deactivated), 1 adds to them,
// 2 adds it inverted (it takes its area away).
enum : int16_t { frisket_add_replace = 0, frisket_add = 1, frisket_add_inverted = 2 };
// The add-mode buttons' procedures; other values change nothing.
void set_frisket_add_mode(int16_t mode);
int16_t get_frisket_add_mode();

// Samples a drag closer than this in ticks and in squared window pixels to the last kept one
// are dropped, and so is any within this squared distance whatever the time.
constexpr int32_t freehand_quick_ticks = 3;
constexpr int32_t freehand_quick_distance_squared = 10;
constexpr int32_t freehand_least_distance_squared = 2;
// A sample nearer than this (16.16 window pixels) to the chord of its neighbours is smoothed.
constexpr Fixed freehand_smoothing_reach = 5 << 16;

// The drawn (or extended) path in the document's layer ring, closed by a straight segment when
// open, made the document's new selected frisket by the add mode: the newest undo record takes
// the frisket step's name and the friskets as they were, and the path leaves the layer ring into
// it. False, the path staying a shape, when no frisket can be made.
bool drawn_path_to_frisket(image_record* document, shape_item* path);

// The click of the tool in the current document's window: runs the whole drag. Never followed
// from the window's idle slots (false).
bool draw_frisket_tool_click(EventRecord* event, image_record* image);
