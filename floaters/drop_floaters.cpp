// The Drop and Drop All commands, and the drop of one item.
#include "floaters/drop_floaters.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/frisket_gathering.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_removal.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

constexpr int16_t message_no_memory = 11;
constexpr int16_t message_no_undo = 249;
constexpr int16_t message_dropping = 345;
constexpr int16_t message_dropping_all = 346;
constexpr int16_t menu_name_drop = 89;
constexpr int16_t menu_name_drop_all = 100;

// The items a drop takes, each in the undo entry that will note its place, gathered before
// anything changes so that a shortage of memory leaves the document as it was.
struct drop_plan {
  ring_node entries;
  int16_t count;
  Rect bounds;  // the union of the items' bounds
  bool short_of_memory;
};
drop_plan plan;

void start_plan() {
  ring_init(&plan.entries);
  plan.count = 0;
  plan.bounds = {};
  plan.short_of_memory = false;
}

void plan_item(cruiser* item) {
  auto* entry = reinterpret_cast<grouped_entry*>(NewPtrClear(sizeof(grouped_entry)));
  if (entry == nullptr) {
    plan.short_of_memory = true;
    return;
  }
  entry->item = item;
  ring_insert_after(plan.entries.prev, &entry->links);
  if (plan.count++ == 0)
    plan.bounds = item->bounds;
  else
    UnionRect(&plan.bounds, &item->bounds, &plan.bounds);
}

void free_plan() {
  while (!ring_is_empty(&plan.entries)) {
    ring_node* node = plan.entries.next;
    ring_remove(node);
    DisposePtr(reinterpret_cast<Ptr>(node));
  }
}

// The undo record of the drop, its anchor the item that was current, holding the canvas under
// the items; none (with the message shown and the plan freed) when it cannot be had.
undo_record* begin_drop_record(image_record* document, int16_t menu_name_id, cruiser* remembered) {
  if (plan.short_of_memory) {
    free_plan();
    report_error(message_no_memory);
    adjust_menus_now();
    return nullptr;
  }
  if (!begin_undo(document, undo_drop_selected, menu_name_id)) {
    free_plan();
    report_error(message_no_undo);
    adjust_menus_now();
    return nullptr;
  }
  undo_record* record = newest_undo_record(document);
  record->other_item = remembered;
  copy_rect_tiles_to_undo(document, plan.bounds);
  return record;
}

// The next planned entry notes the item's place and goes first in the record's entry ring.
cruiser* note_next_entry(undo_record* record) {
  auto* entry = reinterpret_cast<grouped_entry*>(plan.entries.next);
  ring_remove(&entry->links);
  entry->second = entry->item->links.prev;
  ring_insert_after(&record->grouped_items, &entry->links);
  return entry->item;
}

void keep_in_record(undo_record* record, cruiser* item) { ring_insert_after(record->removed_items.prev, &item->links); }

// Drops the first `count` planned items, each over its share of the progress.
void drop_planned(image_record* document, undo_record* record, int16_t count, int16_t message) {
  const int32_t share = count == 0 ? 0 : FixRatio(1, count);
  int32_t start = 0;
  begin_progress_now(message);
  for (int16_t i = 0; i < count; ++i) {
    cruiser* item = note_next_entry(record);
    drop_floater(document, item, start, start + share);
    keep_in_record(record, item);
    start += share;
  }
  end_progress_now();
}

void end_drop(image_record* document) {
  adjust_menus_now();
  floater_hooks.end_text_entry(document);
}

// A floater whose mask was in use leaves copies of its friskets in the document, at its place,
// selected and inactive.
void leave_friskets(image_record* document, image_record* floater) {
  if (!mask_on_of(floater) || ring_is_empty(&floater->frisket_ring)) return;
  const Fixed dh = Fixed(int32_t(floater->header.bounds.left) << 16);
  const Fixed dv = Fixed(int32_t(floater->header.bounds.top) << 16);
  move_active_friskets(&floater->frisket_ring, dh, dv);
  append_inactive_copies(&document->frisket_ring, &floater->frisket_ring);
  move_active_friskets(&floater->frisket_ring, -dh, -dv);
}

}  // namespace

void drop_floater(image_record* document, cruiser* item, int32_t progress_from, int32_t progress_to) {
  block_cancel_now(true);
  composite_layer_item(document, item, progress_from, progress_to);
  document->changed = 1;
  block_cancel_now(false);
  if (item->kind == cruiser_image) leave_friskets(document, image_of(item));
  invalidate_doc_rect(document, item);
  remove_layer_item(document, item, false);
  document->changed = 1;
}

void drop_selected_floaters(image_record* document) {
  cruiser* remembered = document->current_item;
  start_plan();
  for_each_selected_layer_in(&document->header, plan_item);
  undo_record* record = begin_drop_record(document, menu_name_drop, remembered);
  if (record == nullptr) return;
  drop_planned(document, record, plan.count, message_dropping);
  update_floater_controls(1);
  floater_hooks.has_friskets(true);
  clear_selection(document);
  end_drop(document);
}

void drop_all_floaters(image_record* document) {
  cruiser* remembered = document->current_item;
  start_plan();
  layer_iter_begin(&document->header.children, true);
  for (cruiser* item = layer_iter_next(); item != nullptr; item = layer_iter_next())
    if (!is_group(item)) plan_item(item);
  const int16_t dropped = plan.count;
  const Rect dropped_bounds = plan.bounds;
  // The groups left in the ring afterwards are the top-level ones: their entries come last.
  for (ring_node* node = document->header.children.next; node != &document->header.children; node = node->next)
    if (is_group(cruiser_of(node))) plan_item(cruiser_of(node));
  plan.bounds = dropped_bounds;
  clear_selection(document);
  undo_record* record = begin_drop_record(document, menu_name_drop_all, remembered);
  if (record == nullptr) return;
  drop_planned(document, record, dropped, message_dropping_all);
  clear_selection(document);
  while (!ring_is_empty(&plan.entries)) {
    cruiser* group = note_next_entry(record);
    ring_remove(&group->links);
    keep_in_record(record, group);
  }
  end_drop(document);
}
