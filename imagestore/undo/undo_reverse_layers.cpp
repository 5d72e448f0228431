// Reversal of the kinds that change the layer tree: floating and dropping, restacking, grouping,
// exchanged items, moves and names, single item values, and the layer changes of kind 33.
#include <algorithm>
#include <utility>

#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_reverse.h"
#include "toolbox/memory.h"

namespace {

// The grouped_items ring is walked through its nodes, and each node is read as the grouped_entry
// it belongs to.
grouped_entry* entry_of(ring_node* node) { return reinterpret_cast<grouped_entry*>(node); }
// The entries' second field holds either an item or a saved ring position. This reads it as the
// link to insert after.
ring_node* link_of(void* item) { return static_cast<ring_node*>(item); }

void move_after(cruiser* item, ring_node* predecessor) {
  // Removing first lets the item come from any ring, such as the document tree or a record's
  // parking ring.
  ring_remove(&item->links);
  ring_insert_after(predecessor, &item->links);
}

// A ring's prev is its last node, so inserting after it appends the item.
void move_to_end(cruiser* item, ring_node* ring) { move_after(item, ring->prev); }

void update_floater_controls() {
  layer_neighbours.update_floater_controls();
}

// The document's selection is item, with the mask pair of an image item (a group has none).
void select_with_flags(image_record* document, cruiser* item) {
  select_as_current(document, item);
  const bool image_item = item->kind == cruiser_image;
  // The mask-pair bytes are copied from the image item into the document. A group gets zeros.
  document->floating_flags[0] = image_item ? image_of(item)->floating_flags[0] : 0;
  document->floating_flags[2] = image_item ? image_of(item)->floating_flags[2] : 0;
}

// Kinds 14 and 15 after their exchanges.
void finish_partner_exchange(undo_record* record) {
  image_record* document = record->document;
  // Here record->target holds an item rather than an image record. Swapping it with the current
  // item lets the next reversal restore the selection that is being replaced now.
  cruiser* former = document->current_item;
  auto* target = reinterpret_cast<cruiser*>(record->target);
  document->current_item = target;
  if (target != nullptr) document->header.bounds = target->bounds;
  recompute_window_rect(document);
  record->target = reinterpret_cast<image_record*>(former);
  reselect();
}

void exchange_value(int16_t* value, int16_t* saved) { std::swap(*value, *saved); }

// The floater's transform and settings change places with the saved ones; it is rendered again
// and, when current, the selection follows its new bounds.
void exchange_reference_transform(undo_record* record, undo_change* change) {
  // A single swap serves both directions. After the exchange the saved fields hold the values
  // being replaced, so reversing again puts them back.
  image_record* floater = image_of(change->item);
  saved_reference_transform& saved = change->reference;
  for (int word = 0; word < 12; ++word) std::swap(floater->reference_transform[word], saved.transform[word]);
  std::swap(floater->reference_kind, saved.kind);
  std::swap(floater->reference_mode, saved.use_source_mask);
  std::swap(floater->reference_render, saved.render_quality);
  // This is passed the saved transform, which now holds the transform the floater had before the
  // swap.
  undo_neighbours.render_reference_floater(floater, saved.transform);
  image_record* document = record->document;
  // The selection follows the floater's new bounds only when the floater is the document's current
  // item.
  if (document->current_item != change->item) return;
  document->header.bounds = change->item->bounds;
  recompute_window_rect(document);
}

// Each case leaves the change in the form that undoes itself. An added item becomes removed and
// the reverse, and a restack keeps the position it left. The same code therefore serves undo and
// redo.
void invert_change(undo_record* record, undo_change* change, bool undoing) {
  cruiser* item = change->item;
  switch (change->code) {
    case change_added:
      // The position is recorded before the item moves, so the removed case can reinsert it
      // exactly there. The item is parked at the end of kept_items.
      change->predecessor = item->links.prev;
      move_to_end(item, &record->kept_items);
      change->code = change_removed;
      break;
    case change_removed:
      move_after(item, change->predecessor);
      change->predecessor = nullptr;
      change->code = change_added;
      break;
    case change_restacked: {
      // The present predecessor is saved before the move, so a second inversion moves the item
      // back.
      ring_node* had = item->links.prev;
      move_after(item, change->predecessor);
      change->predecessor = had;
      break;
    }
    case change_moved: {
      // Drag offsets are stored as done. For example, offsets (5, -3) move the floater by (-5, 3)
      // when undoing and by (5, -3) when redoing.
      const int16_t sign = undoing ? -1 : 1;
      undo_neighbours.move_floater_by_drag(item, int16_t(sign * change->offsets[0]),
                                           int16_t(sign * change->offsets[1]));
      break;
    }
    case change_floater_transform:
      exchange_reference_transform(record, change);
      break;
    case change_changed:
      // A changed group has nothing to exchange, so only its bounds are fitted to its children as
      // they now stand.
      group_bounds(item);
      break;
    default:
      break;
  }
}

}  // namespace

void take_floater_out(undo_record* record) {
  image_record* document = record->document;
  cruiser* floater = record->other_item;
  // The parent is looked up while the floater is still in the tree.
  cruiser* parent = enclosing_group_of(&document->header, floater);
  // On entry other_item is the floater. On exit it is the floater's predecessor, which
  // put_floater_back inserts after. The floater itself is kept in kept_item.
  record->other_item = cruiser_of(floater->links.prev);
  record->mask_only = document->floating_flags[2];
  record->wet_record = document->floating_flags[0];
  ring_remove(&floater->links);
  record->kept_item = floater;
  if (parent != nullptr && parent != &document->header) group_bounds(parent);
  document->current_item = nullptr;
  // The document's floating flags are saved into mask_only and wet_record before being cleared.
  // put_floater_back restores them from there.
  document->floating_flags[0] = document->floating_flags[1] = document->floating_flags[2] = 0;
  document->header.selected = 0;
  reselect();
}

void put_floater_back(undo_record* record) {
  image_record* document = record->document;
  cruiser* floater = record->kept_item;
  document->current_item = floater;
  // This is the exact reverse of take_floater_out. The floater goes back after its saved
  // predecessor, the flags return, and other_item points at the floater again, ready for the next
  // take_floater_out.
  ring_insert_after(&record->other_item->links, &floater->links);
  document->floating_flags[1] = 1;
  document->header.selected = 1;
  document->floating_flags[2] = record->mask_only;
  document->floating_flags[0] = record->wet_record;
  record->other_item = floater;
  record->kept_item = nullptr;
  record->mask_only = 0;
  record->wet_record = 0;
  recompute_parent_bounds(document, floater);
  document->header.bounds = floater->bounds;
  recompute_window_rect(document);
  reselect();
}

void reverse_float(undo_record* record) {
  take_floater_out(record);
  record->kind = undo_unfloat;
}

void reverse_unfloat(undo_record* record) {
  put_floater_back(record);
  record->kind = undo_float;
}

void reverse_restack(undo_record* record) {
  cruiser* item = record->kept_item;
  // The predecessor is saved before the move so that a second call moves the item back. The kind
  // is not changed because the step reverses itself.
  ring_node* former = item->links.prev;
  // A row dragged in the object list may leave a group: the group it leaves is fitted too.
  cruiser* left_group = enclosing_group_of(&record->document->header, item);
  move_after(item, &record->other_item->links);
  record->other_item = cruiser_of(former);
  if (left_group != nullptr && is_group(left_group)) group_bounds(left_group);
  recompute_parent_bounds(record->document, item);
  reselect();
}

void reverse_replace_floater(undo_record* record) {
  image_record* document = record->document;
  cruiser* present = record->other_item;
  cruiser* former = record->kept_item;
  // The former item is inserted after the present one before the present one is unlinked. It
  // therefore takes exactly that place. The present item is then held only in kept_item.
  ring_insert_after(&present->links, &former->links);
  ring_remove(&present->links);
  recompute_parent_bounds(document, former);
  // The document's current item changes only when the former item was selected and the present one
  // is current. The kind stays the same, since swapping kept_item and other_item makes the step
  // reverse itself.
  if (former->selected && current_document != nullptr && current_document->current_item == present) {
    current_document->current_item = former;
    current_document->header.bounds = former->bounds;
    recompute_window_rect(current_document);
  }
  record->kept_item = present;
  record->other_item = former;
  reselect();
}

void reverse_undrop_selected(undo_record* record) {
  exchange_record_tiles(record);
  // Walking from last to first records each predecessor while earlier items are still in place.
  // For example, with B right after A, B saves A and is parked, and then A saves its own
  // predecessor. reverse_drop_selected, walking forward, restores A first and then B after it.
  for (ring_node* node = record->grouped_items.prev; node != &record->grouped_items; node = node->prev) {
    grouped_entry* entry = entry_of(node);
    entry->second = entry->item->links.prev;
    move_to_end(entry->item, &record->removed_items);
  }
  reselect();
  record->kind = undo_drop_selected;
}

void reverse_drop_selected(undo_record* record) {
  exchange_record_tiles(record);
  for (ring_node* node = record->grouped_items.next; node != &record->grouped_items; node = node->next) {
    grouped_entry* entry = entry_of(node);
    move_after(entry->item, link_of(entry->second));
    // Restored items come back deselected. The selection becomes other_item, and if that is null
    // the document is left with no current item.
    entry->item->selected = 0;
    entry->second = nullptr;
  }
  image_record* document = record->document;
  document->current_item = record->other_item;
  if (record->other_item != nullptr) select_with_flags(document, record->other_item);
  reselect();
  record->kind = undo_undrop_selected;
}

void reverse_replace_items(undo_record* record) {
  image_record* document = record->document;
  auto* target = reinterpret_cast<cruiser*>(record->target);
  for (ring_node* node = record->grouped_items.next; node != &record->grouped_items; node = node->next) {
    grouped_entry* entry = entry_of(node);
    // For each entry, item is the one to bring back and second is the one now in the document.
    // replace_layer_item left them in that state. The returning item takes the present one's
    // place, and the present one is parked at the end of removed_items.
    cruiser* partner = static_cast<cruiser*>(entry->second);
    ring_node* predecessor = partner->links.prev;
    ring_remove(&partner->links);
    move_after(entry->item, predecessor);
    ring_insert_after(record->removed_items.prev, &partner->links);
    if (current_document != nullptr && current_document->current_item == partner)
      current_document->current_item = entry->item;
    // A replaced target (a trimmed floater) is followed into the document both ways.
    if (target == partner) target = entry->item;
    // The roles are swapped, so the parked item is what the next reversal brings back.
    entry->second = entry->item;
    entry->item = partner;
  }
  record->target = reinterpret_cast<image_record*>(target);
  if (is_group(target)) group_bounds(target);
  // The saved selection rectangle is exchanged with the present one. Repeating the step restores
  // it.
  std::swap(record->saved_rect, document->header.bounds);
  document->current_item = target;
  select_with_flags(document, target);
  reselect();
}

void reverse_ungroup(undo_record* record) {
  // Members are moved, last first, to the links saved in their entries and deselected. Each entry
  // then keeps the position the member left, for reverse_group.
  for (ring_node* node = record->grouped_items.prev; node != &record->grouped_items; node = node->prev) {
    grouped_entry* entry = entry_of(node);
    ring_node* had = entry->item->links.prev;
    move_after(entry->item, link_of(entry->second));
    entry->item->selected = 0;
    entry->second = had;
  }
  cruiser* group = record->kept_item;
  // The group returns after other_item, the predecessor that reverse_group saved, and is then
  // fitted to its members.
  ring_insert_after(&record->other_item->links, &group->links);
  group_bounds(group);
  reselect();
  std::swap(record->saved_rect, record->document->header.bounds);
  record->kind = undo_group;
}

void reverse_group(undo_record* record) {
  cruiser* group = record->kept_item;
  // The group's predecessor is saved and the group is unlinked first. Its members are still on its
  // children ring until each is moved to its saved link and selected.
  record->other_item = cruiser_of(group->links.prev);
  ring_remove(&group->links);
  for (ring_node* node = record->grouped_items.next; node != &record->grouped_items; node = node->next) {
    grouped_entry* entry = entry_of(node);
    ring_node* had = entry->item->links.prev;
    move_after(entry->item, link_of(entry->second));
    entry->item->selected = 1;
    entry->second = had;
  }
  std::swap(record->saved_rect, record->document->header.bounds);
  reselect();
  record->kind = undo_ungroup;
}

void reverse_partner_out(undo_record* record) {
  for (ring_node* node = record->grouped_items.next; node != &record->grouped_items; node = node->next) {
    grouped_entry* entry = entry_of(node);
    cruiser* partner = static_cast<cruiser*>(entry->second);
    // The partner takes the item's place: it is inserted right after the item before the item is
    // parked at the end of removed_items.
    ring_remove(&partner->links);
    ring_insert_after(&entry->item->links, &partner->links);
    move_to_end(entry->item, &record->removed_items);
  }
  finish_partner_exchange(record);
  record->kind = undo_partner_in;
}

void reverse_partner_in(undo_record* record) {
  for (ring_node* node = record->grouped_items.next; node != &record->grouped_items; node = node->next) {
    grouped_entry* entry = entry_of(node);
    cruiser* partner = static_cast<cruiser*>(entry->second);
    // The item leaves removed_items and returns after the partner. The partner is then appended to
    // the item's children, so the item holds it again.
    ring_remove(&entry->item->links);
    ring_insert_after(&partner->links, &entry->item->links);
    move_to_end(partner, &entry->item->children);
  }
  finish_partner_exchange(record);
  record->kind = undo_partner_out;
}

void reverse_move_saved(undo_record* record) {
  image_record* document = record->document;
  cruiser* item = record->other_item;
  // A group is offset by the negated saved width and height. Any other item swaps its bounds with
  // saved_rect.
  if (is_group(item))
    offset_item_bounds(item, int16_t(-record->saved_width), int16_t(-record->saved_height));
  else
    std::swap(item->bounds, record->saved_rect);
  // Negating the saved values makes the next call move the item the other way. For example, with
  // values (10, 4) a group moves by (-10, -4), and the stored (-10, -4) later moves it by (10, 4).
  record->saved_height = int16_t(-record->saved_height);
  record->saved_width = int16_t(-record->saved_width);
  if (is_group(item)) group_bounds(item);
  recompute_parent_bounds(document, item);
  if (document->current_item != nullptr) document->header.bounds = document->current_item->bounds;
  recompute_window_rect(document);
}

void reverse_move_rename(undo_record* record) {
  image_record* document = record->document;
  cruiser* item = record->other_item;
  // Here the values are negated before the offset, the opposite order to reverse_move_saved. Saved
  // (10, 4) therefore moves the item by (-10, -4).
  record->saved_height = int16_t(-record->saved_height);
  record->saved_width = int16_t(-record->saved_width);
  undo_neighbours.offset_layer_item(item, record->saved_width, record->saved_height);
  // The whole Str32 is exchanged byte for byte, so the saved name and the present one change
  // places.
  if (record->saved_name != nullptr) std::swap_ranges(item->name, item->name + sizeof(Str32), record->saved_name);
  // A note is exchanged only when the saved note's first byte is non-zero. The item's note storage
  // is allocated first, and if that fails the note is left unexchanged.
  if (record->saved_note != nullptr && record->saved_note[0] != 0) {
    allocate_note_text(item);
    if (item->note_text != nullptr) std::swap_ranges(item->note_text, item->note_text + note_text_bytes, record->saved_note);
  }
  if (is_group(item)) group_bounds(item);
  recompute_parent_bounds(document, item);
  if (document->current_item != nullptr) document->header.bounds = document->current_item->bounds;
  recompute_window_rect(document);
  update_floater_controls();
}

void reverse_item_value(undo_record* record) {
  image_record* item = image_of(record->other_item);
  switch (record->kind) {
    case undo_frisket_display: {
      // Two mask-display bytes change places with saved_values[0] and [1]. A floater record uses
      // the floating flags instead of the mask state.
      uint8_t* pair[2] = {&item->mask_state[3], &item->mask_state[2]};
      if (record->floater_record) {
        pair[0] = &item->floating_flags[2];
        pair[1] = &item->floating_flags[0];
      }
      for (int i = 0; i < 2; ++i) {
        const int16_t present = *pair[i];
        *pair[i] = uint8_t(record->saved_values[i]);
        record->saved_values[i] = present;
      }
      break;
    }
    case undo_opacity: {
      // Each case stores the present value where the saved one was. The kind is never changed, so
      // the same call both undoes and redoes.
      const int16_t present = int16_t(item->opacity);
      item->opacity = uint16_t(record->saved_values[0]);
      record->saved_values[0] = present;
      break;
    }
    case undo_feather: {
      const uint32_t present = uint32_t(item->feather);
      // The feather is a 32-bit value, so it is kept in saved_long rather than the 16-bit saved
      // values.
      item->feather = Fixed(record->saved_long);
      record->saved_long = present;
      break;
    }
    default:
      // The remaining kinds this table sends here exchange the composite method.
      exchange_value(&item->composite_method, &record->saved_values[0]);
      break;
  }
  undo_neighbours.floater_value_restored(&item->header, record->kind);
}

void reverse_layer_changes(undo_record* record) {
  // Kind 33 is the undo of a recorded set of changes and kind 34 its redo. The kind is flipped at
  // the end.
  const bool undoing = record->kind == undo_layer_changes;
  image_record* document = record->document;
  exchange_shape_geometry(record, undoing);
  ring_node* head = &record->changes;
  if (undoing) {
    // Undo inverts the changes from last to first, and redo from first to last. Each change is
    // thus undone in the reverse of the order it was recorded.
    for (ring_node* node = head->prev; node != head;) {
      ring_node* before = node->prev;
      invert_change(record, reinterpret_cast<undo_change*>(node), true);
      node = before;
    }
  } else {
    for (ring_node* node = head->next; node != head;) {
      ring_node* after = node->next;
      invert_change(record, reinterpret_cast<undo_change*>(node), false);
      node = after;
    }
  }
  cruiser* present = document->current_item;
  // The record's saved current item and the document's present one change places. The next
  // reversal restores this selection.
  document->current_item = record->other_item;
  record->other_item = present;
  cruiser* current = document->current_item;
  if (current == nullptr) {
    document->header.selected = 0;
  } else {
    select_as_current(document, current);
    // Only when undoing with a current item is the document's top-level bounding fitted again.
    if (undoing) group_bounds(&document->header);
  }
  update_floater_controls();
  // A null next pointer means no frisket ring was saved. mask_only is passed as mask_restored, so
  // the mask is rebuilt only when that byte is clear.
  if (record->friskets.next != nullptr) swap_friskets_with_undo(record, record->mask_only);
  record->kind = undoing ? undo_layer_changes_redo : undo_layer_changes;
}

void reverse_shape_attributes(undo_record* record) {
  ring_node* head = &record->attributes;
  // Attributes are exchanged from last to first and opacities from first to last. A ring with a
  // null next pointer was never set up and is skipped. The kind is unchanged, since each swap
  // reverses itself.
  if (head->next != nullptr)
    for (ring_node* node = head->prev; node != head; node = node->prev)
      undo_neighbours.exchange_shape_attributes(reinterpret_cast<shape_attribute_entry*>(node));
  ring_node* opacities = &record->opacities;
  if (opacities->next != nullptr)
    for (ring_node* node = opacities->next; node != opacities; node = node->next) {
      auto* entry = reinterpret_cast<opacity_entry*>(node);
      std::swap(image_of(entry->item)->opacity, entry->opacity);
    }
  update_floater_controls();
}
