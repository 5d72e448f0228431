// Walks over the rings of palette records. The visit may take the record it is given off its
// ring: the next one is read before the visit.
#pragma once

#include "palettes/palette_records.h"

template <class Record, class Visit>
void for_each_record(const record_ring& ring, Visit visit) {
  if (ring.head.next == nullptr) return;
  for (ring_node* node = ring.head.next; node != &ring.head;) {
    ring_node* next = node->next;
    visit(reinterpret_cast<Record*>(node));
    node = next;
  }
}

// The first record of the ring the test accepts, or none.
template <class Record, class Test>
Record* find_record(const record_ring& ring, Test test) {
  if (ring.head.next == nullptr) return nullptr;
  for (ring_node* node = ring.head.next; node != &ring.head; node = node->next)
    if (test(reinterpret_cast<Record*>(node))) return reinterpret_cast<Record*>(node);
  return nullptr;
}

inline void append_record(record_ring& ring, ring_node* node) {
  ring_insert_after(ring.head.prev, node);
  ++ring.count;
}
