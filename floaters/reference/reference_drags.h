// The three drags of a reference floater's handles: scaling about the opposite handle, rotation
// about the centre of its bounds, and skew of one edge. During a drag only the handles move (in
// exclusive-or); the floater is rendered once, after the release. The undo record is begun at
// the first change, so a click without movement leaves none.
#pragma once

#include <cstdint>

#include "floaters/reference/reference_transform.h"
#include "toolbox/events/events.h"

void track_reference_scale(EventRecord* event, int16_t handle);
void track_reference_rotation(EventRecord* event);
void track_reference_skew(EventRecord* event, int16_t handle);

// One step of each drag, from the transform at the mouse-down (kept) to next. False when the
// step is to be skipped: a scale with a zero ratio or a zero divisor, a rotation onto its pivot,
// a singular result.
//
// Scale: the grab point is the mouse-down point in source coordinates, mouse the document point
// now; proportional (Shift) keeps the two ratios equal in size on corner handles.
bool scale_step(const Fixed* kept, int16_t height, int16_t width, int16_t handle, bool proportional, fixed_point grab,
                fixed_point mouse, Fixed* next);
// Rotation about pivot by the angle from grab to mouse (document points).
bool rotation_step(const Fixed* kept, fixed_point pivot, fixed_point grab, fixed_point mouse, Fixed* next);
// Skew: the edge of handle 1, 3, 5 or 7 moves by mouse - grab (document points); the opposite
// edge stays.
bool skew_step(const Fixed* kept, int16_t height, int16_t width, int16_t handle, fixed_point grab, fixed_point mouse,
               Fixed* next);
