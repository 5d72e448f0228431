// Layer items (cruisers): the current item, note texts, groups, disposal and bounds.
//
// A document's layer_ring (its header's child ring) holds its top-level items bottom first; a
// group holds its children in its own child ring in the same order. Every item begins with the
// cruiser header of image_record.h: an image item is an image_record, a group is the header
// alone, a shape is the shapes' record.
#pragma once

#include "imagestore/composite/composite_method.h"
#include "imagestore/image/image_record.h"

inline cruiser* cruiser_of(ring_node* node) { return reinterpret_cast<cruiser*>(node); }
inline const cruiser* cruiser_of(const ring_node* node) { return reinterpret_cast<const cruiser*>(node); }
inline image_record* image_of(cruiser* item) { return reinterpret_cast<image_record*>(item); }
inline bool is_group(const cruiser* item) { return item->kind == cruiser_group; }

constexpr Size note_text_bytes = 256;

// The document's current item becomes item (none allowed).
void set_current_cruiser(image_record* record, cruiser* item);

// Gives the item an empty note text unless it has one already.
void allocate_note_text(cruiser* item);
void free_note_text(cruiser* item);

// A group with no children, closed; none when memory is short.
cruiser* new_group_cruiser();
// Makes record an image record of no size that carries a copy of header: its name, its own
// copy of the note text, and empty rings (it shares no children).
void copy_cruiser_header(const cruiser* header, image_record* record);

// Frees an item of any kind (already unlinked); a group's children first. An image item that
// has other holders only loses this one.
void dispose_cruiser(cruiser* item);

// The item's bounds in document pixels: a group's union of its children, an image's active
// friskets (grown by its feather), a shape's outline.
void layer_item_bounds(cruiser* item, Rect* rect);
// A group's bounds become the union of its children's; an empty group keeps its bounds.
void group_bounds(cruiser* group);
void offset_item_bounds(cruiser* item, int16_t dh, int16_t dv);

// The bytes of an image item that choose its row function: its mask pair is its first
// (inverted) and third (on) floating flags, its frisket visibility pair the third and fourth
// bytes of its mask_state.
composite_fields composite_fields_of(const image_record* item);
