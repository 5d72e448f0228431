// The entries of the current document's newest record: layer changes of a kind-33 record and
// the items that grouping moves.
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "toolbox/memory.h"

namespace {

undo_record* current_record() { return newest_undo_record(current_document); }

// A new entry at the end of ring; none (nothing recorded) when memory is short.
template <typename Entry>
Entry* append_entry(ring_node* ring) {
  auto* entry = reinterpret_cast<Entry*>(NewPtrClear(sizeof(Entry)));
  if (entry != nullptr) ring_insert_after(ring->prev, &entry->links);
  return entry;
}

}  // namespace

// The records before a step that cannot be taken back would take back steps from a state that
// is no longer there: they all go, and Undo is dimmed.
void give_up_undo_record(undo_record* record) {
  record->incomplete = 1;
  ring_node* head = &record->document->undo_ring;
  while (record->links.next != head) {
    undo_record* older = undo_record_of(record->links.next);
    ring_remove(&older->links);
    dispose_undo_record(older);
  }
}

namespace {

undo_change* append_change(cruiser* item, int16_t code) {
  undo_record* record = current_record();
  if (record == nullptr) return nullptr;
  undo_change* change = append_entry<undo_change>(&record->changes);
  if (change == nullptr) {
    give_up_undo_record(record);
    return nullptr;
  }
  change->code = code;
  change->item = item;
  return change;
}

}  // namespace

void note_cruiser_added(cruiser* item) { append_change(item, change_added); }

void note_cruiser_removed(cruiser* item) {
  undo_change* change = append_change(item, change_removed);
  if (change == nullptr) return;
  change->predecessor = item->links.prev;
  ring_remove(&item->links);
  ring_insert_after(current_record()->kept_items.prev, &item->links);
}

void note_cruiser_restacked(cruiser* item) {
  if (undo_change* change = append_change(item, change_restacked)) change->predecessor = item->links.prev;
}

void note_cruiser_moved(cruiser* item, int16_t first, int16_t second) {
  if (undo_change* change = append_change(item, change_moved)) {
    change->offsets[0] = first;
    change->offsets[1] = second;
  }
}

void note_cruiser_changed(cruiser* item) { append_change(item, change_changed); }

void note_floater_opacity(cruiser* item) {
  undo_record* record = current_record();
  if (record == nullptr) return;
  auto* entry = append_entry<opacity_entry>(&record->opacities);
  if (entry == nullptr) {
    give_up_undo_record(record);
    return;
  }
  entry->item = item;
  entry->opacity = image_of(item)->opacity;
}

void note_floater_transform(cruiser* item) {
  undo_change* change = append_change(item, change_floater_transform);
  if (change == nullptr) return;
  image_record* floater = image_of(item);
  BlockMoveData(floater->reference_transform, change->reference.transform, sizeof(change->reference.transform));
  change->reference.kind = floater->reference_kind;
  change->reference.use_source_mask = floater->reference_mode;
  change->reference.render_quality = floater->reference_render;
}

void note_grouped_item(cruiser* item, ring_node* predecessor) {
  undo_record* record = current_record();
  if (record == nullptr) return;
  grouped_entry* entry = append_entry<grouped_entry>(&record->grouped_items);
  if (entry == nullptr) {
    give_up_undo_record(record);
    return;
  }
  entry->item = item;
  entry->second = predecessor;
}

// Grouping notes each item's predecessor as it takes the items out one by one, so items that
// followed each other all note the first one's predecessor. Replayed in order, they would come
// back reversed: each such item notes instead the item it followed.
void chain_grouped_predecessors(undo_record* record) {
  ring_node* head = &record->grouped_items;
  for (ring_node* node = head->prev; node != head; node = node->prev) {
    auto* entry = reinterpret_cast<grouped_entry*>(node);
    for (ring_node* earlier = node->prev; earlier != head; earlier = earlier->prev) {
      auto* before = reinterpret_cast<grouped_entry*>(earlier);
      if (before->second != entry->second) continue;
      entry->second = &before->item->links;
      break;
    }
  }
}

void keep_grouping(cruiser* kept, ring_node* other, const Rect& saved_rect, uint8_t first_flag, uint8_t second_flag) {
  undo_record* record = current_record();
  if (record == nullptr) return;
  if (first_flag) chain_grouped_predecessors(record);
  record->kept_item = kept;
  record->other_item = cruiser_of(other);
  record->saved_rect = saved_rect;
  record->flags[0] = first_flag;
  record->flags[1] = second_flag;
}

void forget_noted_item(image_record* document, cruiser* item) {
  for (ring_node* node = document->undo_ring.next; node != &document->undo_ring; node = node->next) {
    undo_record* record = undo_record_of(node);
    if (record->kind != undo_layer_changes || record->changes.next == nullptr) continue;
    bool named = false;
    for (ring_node* at = record->changes.next; at != &record->changes;) {
      ring_node* next = at->next;
      if (reinterpret_cast<undo_change*>(at)->item == item) {
        ring_remove(at);
        DisposePtr(reinterpret_cast<Ptr>(at));
        named = true;
      }
      at = next;
    }
    if (record->other_item == item) record->other_item = nullptr;
    const bool kept_nothing = record->kept_items.next == nullptr || ring_is_empty(&record->kept_items);
    if (named && ring_is_empty(&record->changes) && kept_nothing) {
      ring_remove(&record->links);
      dispose_undo_record(record);
      undo_neighbours.set_undo_items();
    }
    if (named) return;
  }
}
