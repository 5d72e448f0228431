// The path builder that turns glyph outlines into shapes: a pending path shape grows anchor by
// anchor (moves, lines, cubic curves) and is closed into a selected shape named after the
// current character, filled with the primary colour; each contour of a character is then nested
// into the character's earlier contours (a contour inside another is its hole).
#pragma once

#include <cstdint>

#include "masks/shape_items.h"
#include "shell/rings.h"

// The character being set (a code above 255 is a two-byte character); it names the shapes.
extern uint32_t current_character_code;

// Starts a new pending path, disposing an unfinished one.
void new_path_shape();
// Append an anchor to the pending path (16.16 document points); without a pending path, or once
// an append failed for memory, they do nothing.
void add_moveto(frisket_point p);
void add_lineto(frisket_point p);
void add_curveto(frisket_point control1, frisket_point control2, frisket_point p);
// Closes the pending outline in place: false when its points are in use by another holder.
bool close_pending_outline();
// Finishes the pending path: the shape (selected, bounded, named) or none; the pending slot is
// emptied either way.
shape_item* closepath();
// Whether a path is pending.
bool path_pending();
// Disposes of an unfinished pending path: every exit of a character's outline calls this, so that
// no unfinished path outlives it.
void discard_pending_path();

// Appends a closed contour to the end of the ring and nests it among the character's contours
// that follow `character_start` (the ring's last item when the character began).
void append_and_nest(ring_node* ring, ring_node* character_start, shape_item* contour);
