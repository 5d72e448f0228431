// The selection tools' arithmetic: the zoom tables of the marquee, the clamping of dragged points
// to the image, and the square rubber band.
#pragma once

#include <cstdint>

#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct image_record;

// Image pixels a window pixel covers (the pointer's margin from the image's far edges): the
// reduction step when reduced, 1 at 1:1 and magnified, 0 beyond the zoom range.
int16_t marquee_slop_for_zoom(int16_t zoom_index);
// Window pixels an image pixel covers: the magnification step, 1 otherwise, 0 beyond the range.
int16_t marquee_min_size(int16_t zoom_index);
// A marquee wider or taller than this many window pixels is a drag, not a click.
int16_t marquee_click_threshold(int16_t zoom_index);
// Whether the current document's selection, in window pixels, has grown past a click.
bool marquee_is_large_enough();

// Holds the point to 0 .. width - margin and 0 .. height - margin (the lower bound first).
void clamp_point_to_image(const image_record* document, Point* point, int16_t margin);

// The square rubber band from the anchor toward the point, its side the smaller of the two
// extents, kept within bounds less margin on the far (bottom and right) sides.
void constrain_to_square(Point anchor, Point point, Rect* rect, const Rect& bounds, int16_t margin);

// The modifier keys held now (Command, Shift, Option), for the tracking loops.
EventModifiers held_modifiers();
