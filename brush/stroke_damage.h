// The changed area of a stroke and its batched redraw: each dab's rectangle joins the pending
// damage while it touches it; the damage is drawn after more than seven dabs or five ticks, or
// when a dab lands apart from it.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// A dab's clipped rectangle in paint-image coordinates; weight 1 for a single dab.
void add_dab_damage(const Rect& rect, int16_t weight);
// Redraws a rectangle of the paint image: the document's window over it and, when the document
// is a texture of the current scene, the view pixels that show it (re-shaded once).
void draw_stroke_rect(const Rect& rect);
// Redraws the pending damage now.
void flush_stroke_damage();
// The same when damage is pending, keeping the batch's count and stamp, then the wireframe of a
// texture document invalidated over everything the stroke redrew.
void flush_stroke_damage_if_pending();
