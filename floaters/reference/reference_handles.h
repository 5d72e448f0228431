// The eight handles of a selected reference floater (and the hit test's handles of a shape or a
// group of shapes): four corners and four edge midpoints of the transformed source rectangle.
//
// Handle numbers, on the source rectangle of width W and height H: 0 (0, H) bottom-left,
// 1 (0, H/2) left middle, 2 (0, 0) top-left, 3 (W/2, 0) top middle, 4 (W, 0) top-right,
// 5 (W, H/2) right middle, 6 (W, H) bottom-right, 7 (W/2, H) bottom middle. Even numbers are
// corners. A handle's area is the 7 x 7 window-pixel square from p - 3 to p + 4.
#pragma once

#include <cstdint>

#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;

constexpr int16_t handle_count = 8;

// The eight handle points (16.16 document x, y) of an item, by handle number: a reference
// floater's source points mapped forward, a shape's 16.16 bounds, a group of shapes' bounds.
// False for any other item.
bool item_handle_points(cruiser* item, Fixed points[handle_count][2]);

// The handle of a visible selected item of the current document under the window point, the
// first found in the order 2, 4, 0, 6, 3, 1, 5, 7.
bool find_reference_handle(Point window_point, int16_t* handle);

// A press on a handle of the current reference floater: plain, the handle scales; with Command a
// corner rotates and an edge midpoint skews. False when no handle is hit or the current item is
// no reference floater (a shape's or group's handle goes to the adjuster); otherwise *result is
// 0 and the drag has run.
bool reference_handle_click(EventRecord* event, int16_t* result);

// The current item's eight handles in exclusive-or in the document window: drawing twice erases.
void draw_reference_handles();

// The cursor over a handle: scaling arrows by handle; with Command 217 on corners, the skew
// arrows on midpoints.
int16_t reference_handle_cursor(int16_t handle, EventModifiers modifiers);
// The adjuster's cursor where the mouse is over a handle of the current document; false elsewhere.
bool reference_cursor_at_mouse(EventModifiers modifiers, int16_t* cursor);

// The handles of a reference floater painted with the present pen, in the port (the frames of
// the selected items).
void paint_reference_handles(image_record* document, cruiser* item);
