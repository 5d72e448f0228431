// Removing the active friskets once their coverage has gone into the mask for good (a mask
// command rewrote it): they are freed, not deactivated.
#pragma once

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// Removes from the image's frisket ring, and frees, every active frisket, searching the
// members of compound friskets and the child rings of the others; then the menus are brought
// up to date.
void remove_active_friskets(image_record* image);
// The recursive step: the active friskets of one ring.
void remove_active_frisket_tree(ring_node* ring);
