// A layer item replaced by a new one (trim, canvas size of a floater): the new item takes the
// old one's place, and the record keeps the old one for the reversal of kind 11.
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "toolbox/memory.h"

void replace_layer_item(undo_record* record, cruiser* replaced, cruiser* replacement) {
  ring_insert_after(replaced->links.prev, &replacement->links);
  ring_remove(&replaced->links);
  if (record == nullptr) {
    // Nothing would ever bring the old item back.
    dispose_cruiser(replaced);
    return;
  }
  auto* entry = reinterpret_cast<grouped_entry*>(NewPtrClear(sizeof(grouped_entry)));
  if (entry != nullptr) {
    entry->item = replaced;
    entry->second = replacement;
    ring_insert_after(&record->grouped_items, &entry->links);
  } else {
    give_up_undo_record(record);
  }
  ring_insert_after(record->removed_items.prev, &replaced->links);
}
