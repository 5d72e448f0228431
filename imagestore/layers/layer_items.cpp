// Layer items: the current item, note texts, groups, disposal and bounds.
#include "imagestore/layers/layer_items.h"

#include <cstring>

#include "imagestore/layers/layer_neighbours.h"
#include "toolbox/quickdraw/geometry.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/memory.h"

// Each entry starts with its default from the header, which is what happens without its owner;
// owners overwrite their own entries at start-up.
layer_item_neighbours layer_neighbours = {};

// The item is the start of its image_record, so disposing of the record frees the whole image
// item.
void dispose_image_item(cruiser* image) { dispose_image_record(image_of(image)); }

void set_current_cruiser(image_record* record, cruiser* item) { record->current_item = item; }

void allocate_note_text(cruiser* item) {
  if (item == nullptr) {
    debug_message("Can't allocate_note_text for null cruiser!");
    return;
  }
  if (item->note_text != nullptr) return;
  // NewPtrClear zeroes all note_text_bytes bytes, so the new text is the empty Pascal string. An
  // existing text was kept above, so a second call neither leaks nor clears it. On failure
  // note_text stays null.
  item->note_text = reinterpret_cast<StringPtr>(NewPtrClear(note_text_bytes));
  if (item->note_text == nullptr) debug_message("allocate_note_text failed");
}

// The item must not be null. note_text is cleared after disposing, so a second call does nothing.
void free_note_text(cruiser* item) {
  if (item->note_text == nullptr) return;
  DisposePtr(reinterpret_cast<Ptr>(item->note_text));
  item->note_text = nullptr;
}

cruiser* new_group_cruiser() {
  // NewPtrClear leaves every other field zero, so the group starts unselected, closed and without
  // note text.
  auto* group = reinterpret_cast<cruiser*>(NewPtrClear(sizeof(cruiser)));
  if (group == nullptr) return nullptr;
  group->kind = cruiser_group;
  // Zeroed links are not an empty ring, so both rings are made empty before the group is walked or
  // linked.
  ring_init(&group->links);
  ring_init(&group->children);
  return group;
}

void copy_cruiser_header(const cruiser* header, image_record* record) {
  std::memset(record, 0, sizeof(image_record));
  record->header = *header;
  record->height = 0;
  record->width = 0;
  // The struct copy above took the source's links, which point into the source's rings. Resetting
  // them keeps the record from sharing siblings or children.
  ring_init(&record->header.links);
  ring_init(&record->header.children);
  ring_init(&record->undo_ring);
  ring_init(&record->redo_ring);
  ring_init(&record->frisket_ring);
  copy_pstring32(record->header.name, header->name);
  // The copied pointer is the source's buffer, and allocate_note_text keeps any text it finds, so
  // the pointer is cleared first. If allocation fails, the record has no note text.
  record->header.note_text = nullptr;
  if (header->note_text == nullptr) return;
  allocate_note_text(&record->header);
  if (record->header.note_text != nullptr) copy_pstring(record->header.note_text, header->note_text);
}

void dispose_cruiser(cruiser* item) {
  if (item == nullptr) return;
  switch (item->kind) {
    case cruiser_group:
      // Each pass unlinks the first child before disposing of it, as dispose_cruiser expects an
      // unlinked item. The children go bottom first until the ring is empty.
      while (!ring_is_empty(&item->children)) {
        cruiser* child = cruiser_of(item->children.next);
        ring_remove(&child->links);
        dispose_cruiser(child);
      }
      free_note_text(item);
      DisposePtr(reinterpret_cast<Ptr>(item));
      return;
    case cruiser_shape:
      free_note_text(item);
      layer_neighbours.dispose_shape_item(item);
      return;
    case cruiser_image:
      // The record frees its note text with itself, so that other holders keep it.
      layer_neighbours.release_image_item(item);
      return;
    // An unknown kind is only reported; nothing is freed.
    default:
      debug_message(" dispose_cruiser: unknown type field");
  }
}

namespace {

// The bounds of an image item's active friskets, grown by its feather; none active gives an
// empty (inverted) rectangle, a pending frisket the item's bounds.
void frisket_item_bounds(image_record* image, Rect* rect) {
  long_rect area;
  empty_long_rect(&area);
  bool any = false;
  for (ring_node* node = image->frisket_ring.next; node != &image->frisket_ring; node = node->next) {
    const uint32_t flags = layer_neighbours.frisket_flags(node);
    // One pending frisket decides alone: the item's own bounds are given, even if active friskets
    // were already gathered.
    if (flags & layer_frisket_pending) {
      *rect = image->header.bounds;
      return;
    }
    long_rect bounds;
    // frisket_shape_bounds recomputes the bounds and answers true when they are empty, so inactive
    // and empty friskets add nothing.
    if (!(flags & layer_frisket_active) || layer_neighbours.frisket_shape_bounds(node, &bounds)) continue;
    union_long_rect(bounds, &area);
    any = true;
  }
  if (!any) {
    *rect = {32767, 32767, -32767, -32767};
    return;
  }
  const int64_t feather = image->feather;
  const Rect& place = image->header.bounds;
  // Frisket bounds are 16.16 and relative to the item's bounds. The feather widens both sides,
  // minimums are shifted down and maximums rounded up. Example: min x 0x28000, max x 0x50000,
  // feather 0x10000 and place.left 100 give left 1 + 100 = 101 and right (0x6FFFF >> 16) + 100 =
  // 106.
  rect->left = int16_t(((area.min.first - feather) >> 16) + place.left);
  rect->top = int16_t(((area.min.second - feather) >> 16) + place.top);
  rect->right = int16_t(((area.max.first + feather + 65535) >> 16) + place.left);
  rect->bottom = int16_t(((area.max.second + feather + 65535) >> 16) + place.top);
}

}  // namespace

// Groups and shapes refresh their stored bounds, then copy them. An image with friskets answers
// from the friskets alone; an image without friskets gives its stored bounds.
void layer_item_bounds(cruiser* item, Rect* rect) {
  switch (item->kind) {
    case cruiser_group:
      group_bounds(item);
      break;
    case cruiser_image:
      if (!ring_is_empty(&image_of(item)->frisket_ring)) {
        frisket_item_bounds(image_of(item), rect);
        return;
      }
      break;
    case cruiser_shape:
      layer_neighbours.shape_bounds(item);
      break;
  }
  *rect = item->bounds;
}

void group_bounds(cruiser* group) {
  // The first child's rectangle is taken as it is, so the zeroed starting rectangle never joins
  // the union.
  bool first = true;
  Rect united = {};
  for (ring_node* node = group->children.next; node != &group->children; node = node->next) {
    Rect rect;
    layer_item_bounds(cruiser_of(node), &rect);
    if (first) {
      united = rect;
      first = false;
    } else {
      UnionRect(&united, &rect, &united);
    }
  }
  if (!first) group->bounds = united;
}

void offset_item_bounds(cruiser* item, int16_t dh, int16_t dv) {
  // Children move by the same amounts, so a group stays the union of its members. Frisket bounds
  // are relative to the item, so they need no change.
  offset_rect_by(&item->bounds, dh, dv);
  if (!is_group(item)) return;
  for (ring_node* node = item->children.next; node != &item->children; node = node->next)
    offset_item_bounds(cruiser_of(node), dh, dv);
}

composite_fields composite_fields_of(const image_record* item) {
  return {item->composite_method, item->opacity,      item->floating_flags[2], item->floating_flags[0],
          item->mask_state[2],    item->mask_state[3], item->mask_editing};
}
