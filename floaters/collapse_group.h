// Collapse: a group becomes one image floater of its size into which its members (image
// floaters and drawn shapes, at any depth) are composited in ring order. The group is kept by
// the undo step (kind 8), or freed when the document keeps no undo.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Nothing unless the item is a group. Message 11 when memory fails; nothing changes then.
void collapse_group(image_record* document, cruiser* item);
// The compositing passes that collapsing the group takes (one per image floater, one per drawn
// fill and one per drawn stroke of a shape); the group's bounds (and its member groups') become
// the union of its members', drawn shapes grown by the feather margin.
int16_t count_collapse_members(cruiser* group);
// The item's pixels composited onto the destination floater at the item's place in it.
void composite_into_floater(image_record* document, cruiser* item, image_record* destination);
// Source over destination through the source's mask pair and opacity (65535 opaque); an empty
// destination pixel (mask 255) takes the source as it is.
void blend_row_over(const uint32_t* source, uint32_t* destination, int16_t count, uint8_t mask_on,
                    uint8_t mask_inverted, uint16_t opacity);
// The objects menu's and the floater palette's Collapse, on the current item.
void collapse_command();
