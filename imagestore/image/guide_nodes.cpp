/*
 * Keeps a document's guides as nodes in two position-ordered rings, and turns them into and out of
 * a flat handle of 10-byte entries. Saving walks the vertical ring and then the horizontal one.
 * Loading allocates one node per entry and places it with insert_guide_in_order, so the rings stay
 * ordered whatever order the entries come in. Removing a guide unlinks it before freeing it.
 */
#include "imagestore/image/guide_nodes.h"

#include <cstring>
#include <initializer_list>

#include "toolbox/memory.h"

void insert_guide_in_order(ring_node* ring, guide_node* guide) {
  ring_node* after = ring->prev;
  while (after != ring && guide_of(after)->position <= guide->position) after = after->prev;
  ring_insert_after(after, &guide->links);
}

void remove_guide(guide_node* guide) {
  // The guide is unlinked before it is freed, so the ring never holds a freed node.
  ring_remove(&guide->links);
  DisposePtr(reinterpret_cast<Ptr>(guide));
}

Handle save_guides(const image_record* image) {
  const guide_record* guides = image->guides;
  if (guides == nullptr) return nullptr;
  const int32_t count = ring_count(&guides->rings[vertical_guides]) + ring_count(&guides->rings[horizontal_guides]);
  Handle entries = NewHandle(Size(count) * guide_entry_bytes);
  if (entries == nullptr) return nullptr;
  auto* out = reinterpret_cast<uint8_t*>(*entries);
  for (int ring : {vertical_guides, horizontal_guides}) {
    const ring_node* head = &guides->rings[ring];
    for (const ring_node* node = head->next; node != head; node = node->next) {
      const auto* guide = reinterpret_cast<const guide_node*>(node);
      out[0] = ring == vertical_guides ? 1 : 0;
      std::memcpy(out + 1, &guide->position, 4);
      std::memcpy(out + 5, &guide->colour, 4);
      out[9] = guide->locked;
      out += guide_entry_bytes;
    }
  }
  return entries;
}

void load_guides(image_record* image, Handle guides) {
  if (image->guides == nullptr || guides == nullptr) return;
  // Integer division drops a trailing partial entry: a 25-byte handle gives two guides.
  const Size count = GetHandleSize(guides) / guide_entry_bytes;
  for (Size i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const uint8_t*>(*guides) + i * guide_entry_bytes;
    auto* guide = reinterpret_cast<guide_node*>(NewPtrClear(sizeof(guide_node)));
    // Guides already loaded stay in their rings when an allocation fails.
    if (guide == nullptr) return;
    std::memcpy(&guide->position, entry + 1, 4);
    std::memcpy(&guide->colour, entry + 5, 4);
    guide->locked = entry[9];
    insert_guide_in_order(&image->guides->rings[entry[0] != 0 ? vertical_guides : horizontal_guides], guide);
  }
}

void remove_guide_nodes(guide_record* guides) {
  for (ring_node& head : guides->rings) {
    while (!ring_is_empty(&head)) {
      // remove_guide unlinks head.next, so each pass shrinks the ring until only the head is left.
      remove_guide(guide_of(head.next));
    }
  }
}
