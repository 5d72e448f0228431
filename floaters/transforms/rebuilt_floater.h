// What the transforms that rebuild a floater share (rotation, distortion, and the scaling that
// is built after them): which mask goes with the item, the friskets carried and rendered into
// the new floater, and the new floater put in the old one's place under undo.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "masks/frisket_records.h"

// 1 when the item's mask goes over to the new floater as it is: without friskets when its mask
// is on; with friskets when the mask was kept or edited, or every frisket is still pending.
// Then the samples carry their mask bytes; otherwise the mask is made again from the friskets.
uint8_t mask_carried_by(image_record* item);

// The old floater's friskets copied into the new one and moved there by map_ring (which
// recomputes their bounds); with the feather, and the kept-mask byte. Unless the mask is
// carried, the new mask is cleared and the friskets rendered into it. Nothing for a floater
// without friskets.
using frisket_ring_mapping = void (*)(ring_node* ring, void* data);
void carry_friskets(image_record* from, image_record* to, uint8_t mask_carried, frisket_ring_mapping map_ring,
                    void* data);
// The new floater's mask holds the rendering of its friskets over its whole area.
void mark_mask_rendered(image_record* floater);

// The new floater takes over from the old: opacity, feather, composite method, the edited mark,
// the name; the mask on, inverted as before (a floater without friskets: inverted, unless its
// own mask came along uninverted); shown; selected.
void take_floater_settings(image_record* from, image_record* to, uint8_t mask_carried);

// The new floater at bounds takes the old item's place in its ring and becomes the document's
// current item. An undo record (kind 8, the menu name) keeps the old item for Undo; without one
// the old item is released. The document's selection follows, the menus are brought up to date.
void put_rebuilt_floater(image_record* document, image_record* old, image_record* rebuilt, const Rect& bounds,
                         int16_t menu_name_id);

// A rebuilt side beyond what a 16-bit size holds is refused before anything is allocated.
bool rebuilt_size_fits(double height, double width);
