// Removing layer items from a document.
#include "floaters/layer_removal.h"

#include "floaters/floater_fields.h"
#include "floaters/layer_tree_walks.h"
#include "imagestore/undo/undo_store.h"
#include "shell/messages.h"

namespace {

constexpr int16_t message_no_undo = 249;
constexpr int16_t menu_name_remove = 33;

void end_floating_selection(image_record* document, cruiser* item) {
  // This clears the current item of the current document, which need not be document; the
  // floating, mask and selection state cleared below belong to document.
  if (current_document != nullptr && current_document->current_item == item) current_document->current_item = nullptr;
  floating_of(document) = 0;
  mask_on_of(document) = 0;
  mask_inverted_of(document) = 0;
  document->header.selected = 0;
}

bool is_open_group(const cruiser* item) { return is_group(item) && item->open; }

}  // namespace

bool remove_layer_item(image_record* document, cruiser* item, bool record_undo) {
  // An open group returns true with nothing changed.
  if (is_open_group(item)) return true;
  // The holding group is found before unlinking, because the walk only finds items still in the
  // tree.
  cruiser* holder = outermost_group_of(item);
  undo_record* record = nullptr;
  if (record_undo) {
    if (!begin_undo(document, undo_unfloat, menu_name_remove)) {
      report_error(message_no_undo);
      return false;
    }
    record = newest_undo_record(document);
    // The record keeps the item's predecessor in its ring and the mask flags as they were before
    // removal.
    record->other_item = cruiser_of(item->links.prev);
    record->mask_only = mask_on_of(document);
    record->wet_record = mask_inverted_of(document);
  }
  // The item is unlinked before the holder's bounds are recomputed, so the new bounds no longer
  // include it.
  ring_remove(&item->links);
  if (record != nullptr) record->kept_item = item;
  if (holder != nullptr) group_bounds(holder);
  end_floating_selection(document, item);
  return true;
}

void delete_layer_item(cruiser* item) {
  image_record* document = current_document;
  if (document == nullptr || is_open_group(item)) return;
  cruiser* holder = outermost_group_of(item);
  note_cruiser_removed(item);
  if (holder != nullptr) group_bounds(holder);
  // Floating state ends only when the deleted item was the current one.
  if (document->current_item == item) end_floating_selection(document, item);
}
