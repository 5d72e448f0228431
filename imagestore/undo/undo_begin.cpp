// Beginning an undo record: the redo ring emptied, the record before trimmed, a record taken
// and its shadow grids made.
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "toolbox/events/events.h"

namespace {

// Disposing a record puts its links on the pool's free ring, so each record is unlinked from this
// ring before it is disposed, or both rings would share its node.
void dispose_ring_records(ring_node* head) {
  while (!ring_is_empty(head)) {
    undo_record* record = undo_record_of(head->next);
    ring_remove(&record->links);
    dispose_undo_record(record);
  }
}

// A sparse shadow grid of height x width; building guards it against purging meanwhile.
bool make_shadow(undo_record* record, tile_grid* grid, image_record* owner, int16_t height, int16_t width) {
  // make_tile_grid takes width before height, the reverse of this helper's own order.
  record->building = 1;
  const bool made = make_tile_grid(grid, owner, width, height, tiles_undefined);
  record->building = 0;
  // Set even when the grid could not be made, so only slots holding a buffer count as its tiles.
  grid->sparse = 1;
  return made;
}

// The document must have a newest record; this takes back a start_record whose shadow could not be
// made.
void drop_newest(image_record* document) {
  undo_record* record = newest_undo_record(document);
  ring_remove(&record->links);
  dispose_undo_record(record);
}

// Steps shared by every beginner: a new record at the front of the document's undo ring.
undo_record* start_record(image_record* document, int16_t kind, int16_t menu_name_id) {
  // With undo off nothing is touched, and the redo ring survives.
  if (document->undo_off) return nullptr;
  // Any new record ends redo, even one that take_undo_record then fails to supply.
  dispose_ring_records(&document->redo_ring);
  if (undo_record* previous = newest_undo_record(document)) {
    // A previous record marked incomplete is dropped whole; a complete one is only trimmed of its
    // shadow tiles that have no scratch copy.
    if (previous->incomplete)
      drop_newest(document);
    else
      trim_undo_record(previous);
  }
  // When the free ring is empty this disposes the oldest record of any document; none comes back
  // only when the pool block cannot be had.
  undo_record* record = take_undo_record();
  if (record == nullptr) return nullptr;
  record->kind = kind;
  record->menu_name_id = menu_name_id;
  // take_undo_record and purge_oldest_undo compare these tick stamps to find the oldest record.
  record->stamp = TickCount();
  // Inserted right after the head, so newest_undo_record reads it first.
  ring_insert_after(&document->undo_ring, &record->links);
  // clear_record zeroed these rings; a zero next means never used, so they are made empty rings
  // before anything is appended.
  for (ring_node* ring : {&record->removed_items, &record->grouped_items, &record->saved_grids, &record->changes,
                          &record->kept_items, &record->geometry, &record->attributes, &record->opacities})
    ring_init(ring);
  return record;
}

// A tile record over target (the document or its floater) of height x width.
bool begin_tile_record(image_record* document, image_record* target, int16_t height, int16_t width,
                       bool mask_only, int16_t menu_name_id) {
  undo_record* record = start_record(document, undo_tiles, menu_name_id);
  if (record == nullptr) return false;
  record->document = document;
  // The shadow is sized to the target, a floater's own size for a floater record, while its owner
  // stays the document.
  if (!make_shadow(record, &record->first_shadow, document, height, width)) {
    drop_newest(document);
    return false;
  }
  record->target = target;
  record->mask_only = mask_only;
  record->stroke_anchor[0] = undo_neighbours.stroke_anchor_point[0];
  record->stroke_anchor[1] = undo_neighbours.stroke_anchor_point[1];
  return true;
}

}  // namespace

bool begin_undo(image_record* document, int16_t kind, int16_t menu_name_id) {
  undo_record* record = start_record(document, kind, menu_name_id);
  if (record == nullptr) return false;
  // Set before the shadows, because dispose_undo_record frees grids only when document is set; a
  // failure after the first shadow was made then frees it too.
  record->document = document;
  const int16_t height = document->height;
  const int16_t width = document->width;
  // The second shadow is tried only after the first was made or was not needed.
  const bool made = (!kind_has_first_shadow(kind) || make_shadow(record, &record->first_shadow, document, height, width)) &&
                    (!kind_has_second_shadow(kind) ||
                     make_shadow(record, &record->second_shadow, document, document->height, document->width));
  if (!made) {
    drop_newest(document);
    return false;
  }
  record->target = document;
  return true;
}

bool begin_image_undo(image_record* record, bool mask_only, int16_t menu_name_id) {
  return begin_tile_record(record, record, record->height, record->width, mask_only, menu_name_id);
}

bool begin_floater_undo(image_record* document, bool mask_only, int16_t menu_name_id) {
  cruiser* item = document->current_item;
  // Only an image item as the current item can be a floater; anything else begins no record.
  if (item == nullptr || item->kind != cruiser_image) return false;
  auto* floater = reinterpret_cast<image_record*>(item);
  if (!begin_tile_record(document, floater, floater->height, floater->width, mask_only, menu_name_id)) return false;
  undo_record* record = newest_undo_record(document);
  // The floater's size as it was, kept with the record.
  record->saved_height = floater->height;
  record->saved_width = floater->width;
  record->floater_record = 1;
  return true;
}

bool begin_canvas_size_undo(image_record* document, int16_t old_height, int16_t old_width, int16_t menu_name_id) {
  undo_record* record = start_record(document, undo_canvas_size, menu_name_id);
  if (record == nullptr) return false;
  record->document = document;
  record->saved_height = old_height;
  record->saved_width = old_width;
  if (!make_shadow(record, &record->first_shadow, document, old_height, old_width)) {
    drop_newest(document);
    return false;
  }
  record->target = document;
  return true;
}

bool begin_document_undo(int16_t menu_name_id) {
  image_record* document = current_document;
  if (document == nullptr || !begin_undo(document, undo_layer_changes, menu_name_id)) return false;
  // The current item is noted with the layer-change record.
  newest_undo_record(document)->other_item = document->current_item;
  return true;
}

// Each shadow slot flagged tile_no_copy is passed to release_grid_tiles as a one-tile grid, giving
// its buffer back to the pool; slots with a scratch copy keep theirs. Canvas-size records are
// never trimmed.
void trim_undo_record(undo_record* record) {
  auto trim = [](tile_grid* grid) {
    const int32_t total = int32_t(grid->columns) * grid->rows;
    for (int32_t i = 0; i < total; ++i) {
      tile_slot* slot = &grid->slots[i];
      if (!(slot->position & tile_no_copy)) continue;
      // The store gives back a grid's tiles: this slot, seen as a grid of one tile.
      tile_grid single = *grid;
      single.columns = 1;
      single.rows = 1;
      single.slots = slot;
      release_grid_tiles(&single);
    }
  };
  if (!kind_has_first_shadow(record->kind) || record->kind == undo_canvas_size) return;
  if (record->first_shadow.slots != nullptr) trim(&record->first_shadow);
  if (kind_has_second_shadow(record->kind) && record->second_shadow.slots != nullptr) trim(&record->second_shadow);
}
