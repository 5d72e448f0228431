// One undo or redo step: the record's saved state exchanged with the present one by a table of
// procedures chosen by kind, and the record moved between the undo and redo rings.
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_reverse.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"

namespace {

using reverse_procedure = void (*)(undo_record*);

// Used for table slots whose kinds have nothing to exchange. Kind 0 never reaches its slot,
// because reverse_undo_record only dispatches kinds above zero.
void unchanged(undo_record*) {}

// Indexed by kind; kinds 27 to 32 (and any other) change nothing.
constexpr reverse_procedure reverse_by_kind[] = {
    unchanged,              // 0
    reverse_tiles,          // 1
    reverse_friskets,       // 2
    reverse_float,          // 3
    reverse_unfloat,        // 4
    reverse_restack,        // 5
    reverse_float_filled,   // 6
    reverse_drop,           // 7
    reverse_replace_floater,  // 8
    reverse_undrop_selected,  // 9
    reverse_drop_selected,    // 10
    reverse_replace_items,    // 11
    reverse_ungroup,          // 12
    reverse_group,            // 13
    reverse_partner_out,      // 14
    reverse_partner_in,       // 15
    reverse_move_saved,       // 16
    reverse_move_rename,      // 17
    reverse_item_value,       // 18
    reverse_item_value,       // 19
    reverse_item_value,       // 20
    reverse_item_value,       // 21
    reverse_dry_wet,          // 22
    reverse_wet_layer,        // 23
    reverse_canvas_size,      // 24
    reverse_image_size,       // 25
    reverse_resolution,       // 26
    unchanged, unchanged, unchanged, unchanged, unchanged, unchanged,  // 27 to 32
    reverse_layer_changes,    // 33
    reverse_layer_changes,    // 34
    reverse_shape_attributes, // 35
};
// This is taken from the table itself, so a new entry widens the accepted range. With entries 0 to
// 35 it comes to 36, and any kind at or above it does nothing.
constexpr int16_t kind_count = int16_t(sizeof(reverse_by_kind) / sizeof(reverse_by_kind[0]));


// The document's window and menus after a step. Invalidating the window also re-shades the
// model view where the document is a texture of the current model.
void after_step(undo_record* record) {
  image_record* document = record->document;
  undo_neighbours.invalidate_document(document);
  // This is set after both undo and redo. Even a step that returns the document to how it was
  // leaves it marked changed.
  document->changed = 1;
  // Runs after the record has been reversed, so the menus reflect the document's new state. The
  // undo and redo item names are set separately by the callers.
  layer_neighbours.adjust_menus();
}

}  // namespace

void exchange_shape_geometry(undo_record* record, bool last_first) {
  // A null next pointer marks a geometry ring that was never set up, so records without shape
  // entries are skipped. reverse_layer_changes passes true only when undoing; reverse_image_size
  // always passes true.
  if (record->geometry.next == nullptr) return;
  ring_node* head = &record->geometry;
  for (ring_node* node = last_first ? head->prev : head->next; node != head; node = last_first ? node->prev : node->next)
    undo_neighbours.exchange_shape_geometry(reinterpret_cast<shape_geometry_entry*>(node));
}

void recompute_window_rect(image_record* document) {
  // The selection rectangle is the document header's bounds, so every change to those bounds is
  // followed by this call.
  layer_neighbours.image_rect_to_window(document, document->header.bounds, &document->selection_window_rect);
}

void reselect() {
  undo_neighbours.reselect_from_object_list();
}

void recompute_parent_bounds(image_record* document, cruiser* item) {
  cruiser* parent = enclosing_group_of(&document->header, item);
  // The document header is excluded because the document's own ring has no group bounds to fit. A
  // parent that is not a group is left alone.
  if (parent != nullptr && parent != &document->header && is_group(parent)) group_bounds(parent);
}

void select_as_current(image_record* document, cruiser* item) {
  item->selected = 1;
  document->current_item = item;
  document->header.bounds = item->bounds;
  // floating_flags[1] and header.selected together mark the document as holding a selection.
  // take_floater_out clears both.
  document->floating_flags[1] = 1;
  document->header.selected = 1;
  recompute_window_rect(document);
}

cruiser* top_level_group_containing(image_record* document, cruiser* item) {
  cruiser* top = top_level_item_of(&document->header, item);
  // Returns null in three cases: no top-level item is found, the item is itself top level, or the
  // top-level item is not a group.
  return top != nullptr && top != item && is_group(top) ? top : nullptr;
}

void reverse_undo_record(undo_record* record) {
  // The watch cursor is shown before the exchange but is not restored here.
  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  // Kinds at or below zero, or at or above kind_count, are ignored. The record is left as it was.
  if (record->kind > 0 && record->kind < kind_count) reverse_by_kind[record->kind](record);
}

void undo_last(bool discard) {
  image_record* document = current_document;
  undo_record* record = newest_undo_record(document);
  // A record still being filled in is never reversed.
  if (record == nullptr || record->incomplete) return;
  reverse_undo_record(record);
  // The record leaves the undo ring whether it is kept or not.
  ring_remove(&record->links);
  // When discarding, after_step is skipped. The document is not marked changed, its window is not
  // invalidated, and nothing goes to the redo ring.
  if (discard) {
    dispose_undo_record(record);
    return;
  }
  after_step(record);
  // Inserted right after the head, so redo_ring.next is always the step undone most recently.
  // redo_last takes that one first.
  ring_insert_after(&document->redo_ring, &record->links);
  undo_neighbours.set_undo_items();
}

bool rows_cancelled_and_undone(int32_t done, int32_t total) {
  // Progress is scaled to 0..65536 of total. For example, 50 rows of 200 gives 16384. Returns
  // false, with nothing undone, while update_progress reports no cancel.
  if (!update_progress(uint16_t(done * 65536 / total))) return false;
  end_progress();
  // On cancel, the newest undo record is reversed and thrown away. This relies on the cancelled
  // operation's record being the newest. The cancelled flag is then cleared so later progress runs
  // start fresh.
  undo_last(true);
  progress.cancelled = 0;
  return true;
}

void redo_last() {
  image_record* document = current_document;
  if (document == nullptr || ring_is_empty(&document->redo_ring)) return;
  undo_record* record = undo_record_of(document->redo_ring.next);
  ring_remove(&record->links);
  // The record goes back to the head of the undo ring before it is reversed. After the call, it is
  // the newest record again for undo_last.
  ring_insert_after(&document->undo_ring, &record->links);
  reverse_undo_record(record);
  after_step(record);
  undo_neighbours.set_undo_items();
}

int16_t undo_menu_name_item(const undo_record* record, bool redo) {
  struct replaced_name {
    int16_t id;
    int16_t undo_item;
    int16_t redo_item;
  };
  // The steps whose ungrouping records (second flag byte set, first clear) name them otherwise.
  static constexpr replaced_name replaced[] = {{31, 11, 7}, {64, 8, 8}, {93, 6, 6}, {94, 4, 4}, {95, 3, 3}, {99, 5, 5}};
  // Only records with the second flag byte set and the first clear are renamed. For example, id 31
  // gives item 11 when undoing and item 7 when redoing. Any id not in the table is returned as it
  // is.
  if (record->flags[1] && !record->flags[0])
    for (const replaced_name& name : replaced)
      if (name.id == record->menu_name_id) return redo ? name.redo_item : name.undo_item;
  return record->menu_name_id;
}
