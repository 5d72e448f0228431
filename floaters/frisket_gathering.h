// What floating and dropping read from and do to a ring of friskets: the common feather of the
// active ones, the area they cover, their copies flattened into another ring, and a move.
#pragma once

#include "shell/rects.h"
#include "shell/rings.h"
#include "toolbox/types.h"

// The feather that every active plain frisket shares (compound friskets looked into when open);
// 0 when none is active or their feathers differ.
Fixed shared_active_feather(ring_node* ring);
// The union of the 16.16 bounds (first x) of the active friskets, compound members included;
// false when none is active.
bool active_friskets_area(ring_node* ring, long_rect* area);
// Appends to destination a copy of every active frisket of source, the active members of
// compound friskets copied one by one instead of the compound frisket, each with its selected
// flag cleared; a frisket that cannot be copied is skipped.
void flatten_active_friskets(ring_node* destination, ring_node* source);
// Appends to destination a copy of every frisket of source, inactive and selected; a frisket
// that cannot be copied is skipped.
void append_inactive_copies(ring_node* destination, ring_node* source);
// Moves every frisket of the ring (points, control records, holes and bounds) by (dh, dv) in
// 16.16.
void move_frisket_ring(ring_node* ring, Fixed dh, Fixed dv);
// Moves the active friskets of the ring the same way.
void move_active_friskets(ring_node* ring, Fixed dh, Fixed dv);
// Every frisket of the ring, compound members included, made inactive.
void deactivate_frisket_ring(ring_node* ring);
