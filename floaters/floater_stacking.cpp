// Moving a layer item up or down its ring.
#include "floaters/floater_stacking.h"

#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"

namespace {

constexpr int16_t menu_name_to_end = 94, menu_name_one_step = 95;
enum : uint8_t { downward = 0, upward = 1 };

// Strict overlap: touching edges do not count.
bool overlaps(const Rect& a, const Rect& b) {
  // For example, a right edge of 10 against a left edge of 10 does not overlap.
  return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
}

// The member ring of the enclosing group when there is one; otherwise the document's layer ring.
ring_node* ring_of(image_record* document, cruiser* item) {
  cruiser* holder = enclosing_group_of(&document->header, item);
  return holder != nullptr ? &holder->children : &document->header.children;
}

// Moves the item after the given node of its ring, in one undo step that keeps its former place.
void restack(image_record* document, cruiser* item, ring_node* after, int16_t menu_name, uint8_t direction) {
  // The former predecessor is kept so that undo can put the item back after it.
  ring_node* former = item->links.prev;
  // The undo step is optional; the item is moved even when begin_undo fails.
  if (begin_undo(document, undo_restack, menu_name)) {
    undo_record* record = newest_undo_record(document);
    record->kept_item = item;
    record->other_item = cruiser_of(former);
    record->flags[0] = direction;
    record->flags[1] = 1;
  }
  // Unlinked before relinking, so after must be a node other than the item's own links.
  ring_remove(&item->links);
  ring_insert_after(after, &item->links);
  invalidate_doc_rect(document, item);
  document->changed = 1;
  layer_neighbours.update_floater_controls();
  floater_hooks.end_text_entry(document);
}

template <void (*move)(image_record*, cruiser*)>
void on_current_item() {
  image_record* document = current_document;
  if (document != nullptr && document->current_item != nullptr) move(document, document->current_item);
}

}  // namespace

void bring_item_to_front(image_record* document, cruiser* item) {
  ring_node* ring = ring_of(document, item);
  // ring->prev is the last, topmost item. If the item is already last, it is reinserted after its
  // own predecessor and stays in place.
  restack(document, item, item == cruiser_of(ring->prev) ? item->links.prev : ring->prev, menu_name_to_end, upward);
}

void send_item_to_back(image_record* document, cruiser* item) {
  // Inserting after the ring header makes the item first, at the bottom.
  restack(document, item, ring_of(document, item), menu_name_to_end, downward);
}

void bring_item_forward(image_record* document, cruiser* item) {
  ring_node* ring = ring_of(document, item);
  ring_node* after = ring->prev;
  // Walks upward from the item and stops at the first item above that overlaps it; with no
  // overlap, after stays at the top.
  for (ring_node* node = item->links.next; node != ring; node = node->next) {
    if (!overlaps(item->bounds, cruiser_of(node)->bounds)) continue;
    after = node;
    break;
  }
  // When the item is itself last, after would be its own links, so it is reinserted after its
  // predecessor and stays where it is.
  if (after == &item->links) after = item->links.prev;
  restack(document, item, after, menu_name_one_step, upward);
}

void send_item_backward(image_record* document, cruiser* item) {
  ring_node* ring = ring_of(document, item);
  ring_node* after = ring;
  // Walks downward to the first overlapping item below; inserting after that item's predecessor
  // puts this item just under it. With no overlap it goes after the header, to the bottom.
  for (ring_node* node = item->links.prev; node != ring; node = node->prev) {
    if (!overlaps(item->bounds, cruiser_of(node)->bounds)) continue;
    after = node->prev;
    break;
  }
  restack(document, item, after, menu_name_one_step, downward);
}

void bring_to_front_command() { on_current_item<bring_item_to_front>(); }
void send_to_back_command() { on_current_item<send_item_to_back>(); }
void bring_forward_command() { on_current_item<bring_item_forward>(); }
void send_backward_command() { on_current_item<send_item_backward>(); }
