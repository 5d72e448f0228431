// Saving what a command will overwrite: tiles copied on write into the newest record's shadow
// grid, whole rectangles and floaters copied up front in batches of pinned tiles, and friskets.
#include <algorithm>
#include <cstring>

#include "imagestore/image/image_neighbours.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "shell/messages.h"

namespace {

constexpr uint32_t mask_bits = 0xFF00'0000u;
// Buffers a save leaves free in the pool.
constexpr int32_t kept_free_buffers = 8;
// The most tile columns an image can have.
constexpr int32_t most_tile_columns = 32767 / tile_side + 1;

// The record whose shadow grid receives the tiles of record: its own newest undo record, or,
// for a floater (which keeps no rings), the current document's newest when it covers it.
undo_record* saving_record_for(image_record* record) {
  if (undo_record* own = newest_undo_record(record)) return own;
  undo_record* current = newest_undo_record(current_document);
  return current != nullptr && current->target == record ? current : nullptr;
}

// The record a copy-on-write save goes into (none: nothing is saved); false, with the
// diagnostic, when a save is asked without an undo record.
bool record_for_save(image_record* record, bool save, undo_record** undo) {
  if (!save || record->undo_off) return true;
  *undo = saving_record_for(record);
  if (*undo != nullptr) return true;
  debug_message("UndoCode: undo stack empty");
  return false;
}

bool has_shadow_slot(const undo_record* record, int16_t column, int16_t row) {
  const tile_grid* shadow = &record->first_shadow;
  return kind_has_first_shadow(record->kind) && shadow->slots != nullptr && column < shadow->columns &&
         row < shadow->rows;
}

// Copies a live tile that is loaded (and pinned) into its shadow slot, which becomes saved.
void copy_into_shadow(const tile_buffer* live, tile_grid* shadow, int16_t column, int16_t row, bool clear_mask) {
  Handle copy = load_tile(shadow, column, row);
  if (copy == nullptr) return;
  tile_buffer* tile = tile_of(copy);
  tile->flags |= tile_dirty;
  grid_slot(shadow, column, row)->position &= ~tile_no_copy;
  std::memcpy(tile->pixels, live->pixels, tile_pixel_bytes);
  if (clear_mask)
    for (uint32_t& pixel : tile->pixels) pixel &= ~mask_bits;
}

// Copies the live tile into the shadow grid unless it is saved there already.
void save_once(tile_grid* live, tile_grid* shadow, int16_t column, int16_t row, bool clear_mask) {
  if (!(grid_slot(shadow, column, row)->position & tile_no_copy)) return;
  Handle buffer = load_tile(live, column, row);
  if (buffer == nullptr) return;
  tile_buffer* tile = tile_of(buffer);
  const uint32_t pinned = tile->flags & tile_pinned;
  tile->flags |= tile_pinned;
  copy_into_shadow(tile, shadow, column, row, clear_mask);
  tile->flags = (tile->flags & ~tile_pinned) | pinned;
}

// The tile range of rect clamped to the grid's image of height x width; false when empty.
bool tile_range(const Rect& rect, int16_t height, int16_t width, Rect* tiles) {
  const int16_t top = std::max<int16_t>(rect.top, 0);
  const int16_t left = std::max<int16_t>(rect.left, 0);
  const int16_t bottom = std::min(rect.bottom, height);
  const int16_t right = std::min(rect.right, width);
  if (bottom <= top || right <= left) return false;
  *tiles = Rect{int16_t(top / tile_side), int16_t(left / tile_side), int16_t((bottom - 1) / tile_side + 1),
                int16_t((right - 1) / tile_side + 1)};
  return true;
}

// Copies every tile of the range into the shadow grid, a batch of pinned tiles at a time, so
// that the pool keeps 8 buffers free; with only_valid, tiles without a valid copy stay unsaved.
// Two progress steps a tile; false when the user cancelled.
bool copy_tiles_in_batches(tile_grid* live, tile_grid* shadow, const Rect& tiles, bool only_valid) {
  // At least one tile a batch, so that a pool of 8 or 9 buffers still makes progress.
  const int32_t batch_limit = std::clamp<int32_t>((tile_pool_state().buffer_count - kept_free_buffers) / 2, 1,
                                                  most_tile_columns);
  const int32_t total = 2 * int32_t(tiles.bottom - tiles.top) * (tiles.right - tiles.left);
  int32_t done = 0;
  auto step = [&] { return undo_neighbours.update_progress(++done, total); };
  undo_neighbours.begin_progress(message_saving_undo);
  bool cancelled = false;
  Handle batch[most_tile_columns];
  int16_t columns[most_tile_columns];
  for (int16_t row = tiles.top; row < tiles.bottom && !cancelled; ++row) {
    for (int16_t first = tiles.left; first < tiles.right && !cancelled;) {
      int32_t count = 0;
      for (; first < tiles.right && count < batch_limit && !cancelled; ++first) {
        if (only_valid && (grid_slot(live, first, row)->position & tile_no_copy)) continue;
        Handle buffer = load_tile(live, first, row);
        if (buffer != nullptr) {
          tile_of(buffer)->flags |= tile_pinned;
          batch[count] = buffer;
          columns[count++] = first;
        }
        cancelled = step();
      }
      for (int32_t i = 0; i < count; ++i) {
        if (!cancelled) {
          copy_into_shadow(tile_of(batch[i]), shadow, columns[i], row, false);
          cancelled = step();
        }
        tile_of(batch[i])->flags &= ~tile_pinned;
      }
    }
  }
  undo_neighbours.end_progress();
  return !cancelled;
}

void drop_newest(image_record* document) {
  undo_record* record = newest_undo_record(document);
  ring_remove(&record->links);
  dispose_undo_record(record);
}

}  // namespace

void save_tile_for_undo(image_record* record, int16_t column, int16_t row, bool save) {
  undo_record* undo = nullptr;
  if (!record_for_save(record, save, &undo)) return;
  Handle buffer = load_tile(&record->image_grid, column, row);
  if (buffer == nullptr) return;
  tile_of(buffer)->flags |= tile_dirty;
  if (undo == nullptr || !has_shadow_slot(undo, column, row)) return;
  const bool stroke = *undo_neighbours.stroke_in_progress;
  save_once(&record->image_grid, &undo->first_shadow, column, row, stroke);
}

void save_mask_tile_for_undo(image_record* record, int16_t column, int16_t row, bool save) {
  undo_record* undo = nullptr;
  if (!record_for_save(record, save, &undo)) return;
  tile_slot* slot = grid_slot(&record->wet_grid, column, row);
  const bool valid = !(slot->position & tile_no_copy);
  Handle buffer = load_tile(&record->wet_grid, column, row);
  if (buffer == nullptr) return;
  if (!valid) {
    slot->position &= ~tile_no_copy;
    std::memset(tile_of(buffer)->pixels, 0, tile_pixel_bytes);
  }
  tile_of(buffer)->flags |= tile_dirty;
  if (undo != nullptr && has_shadow_slot(undo, column, row))
    save_once(&record->wet_grid, &undo->first_shadow, column, row, false);
}

bool copy_rect_tiles_to_undo(image_record* document, const Rect& rect) {
  undo_record* record = newest_undo_record(document);
  Rect tiles;
  if (document->undo_off || record == nullptr || !tile_range(rect, document->height, document->width, &tiles))
    return true;
  return copy_tiles_in_batches(&document->image_grid, &record->first_shadow, tiles, false);
}

void save_rect_for_undo_mode(image_record* document, const Rect& rect, bool mask_only, int16_t menu_name_id) {
  if (!begin_image_undo(document, mask_only, menu_name_id)) return;
  if (!copy_rect_tiles_to_undo(document, rect)) drop_newest(document);
}

void save_rect_for_undo(image_record* document, const Rect& rect, int16_t menu_name_id) {
  save_rect_for_undo_mode(document, rect, false, menu_name_id);
}

void save_mask_rect_for_undo(image_record* document, const Rect& rect, int16_t menu_name_id, bool new_record) {
  if (document->undo_off) return;
  if (new_record && !begin_undo(document, undo_tiles, menu_name_id)) return;
  undo_record* record = newest_undo_record(document);
  if (record == nullptr) return;
  record->wet_record = 1;
  Rect tiles;
  if (!tile_range(rect, document->height, document->width, &tiles)) return;
  bool completed = true;
  if (new_record) {
    completed = copy_tiles_in_batches(&document->wet_grid, &record->first_shadow, tiles, true);
  } else {
    const int32_t total = int32_t(tiles.bottom - tiles.top) * (tiles.right - tiles.left);
    int32_t done = 0;
    undo_neighbours.begin_progress(message_saving_undo);
    for (int16_t row = tiles.top; row < tiles.bottom && completed; ++row)
      for (int16_t column = tiles.left; column < tiles.right && completed; ++column) {
        save_mask_tile_for_undo(document, column, row, true);
        completed = !undo_neighbours.update_progress(++done, total);
      }
    undo_neighbours.end_progress();
  }
  if (!completed) drop_newest(document);
}

void save_floater_for_undo_mode(image_record* document, bool mask_only, int16_t menu_name_id) {
  if (!begin_floater_undo(document, mask_only, menu_name_id)) return;
  undo_record* record = newest_undo_record(document);
  image_record* floater = record->target;
  const Rect whole{0, 0, floater->height, floater->width};
  Rect tiles;
  if (!tile_range(whole, floater->height, floater->width, &tiles)) return;
  if (!copy_tiles_in_batches(&floater->image_grid, &record->first_shadow, tiles, false)) drop_newest(document);
}

void save_floater_for_undo(image_record* document, int16_t menu_name_id) {
  save_floater_for_undo_mode(document, false, menu_name_id);
}

bool copy_friskets_to_undo(image_record* document) {
  if (document->undo_off) return true;
  undo_record* record = newest_undo_record(document);
  if (record == nullptr) {
    debug_message("UndoCode: Undo stack empty");
    return false;
  }
  image_record* target = document;
  if (record->floater_record) {
    cruiser* item = document->current_item;
    if (item == nullptr || item->kind != cruiser_image) return true;
    target = reinterpret_cast<image_record*>(item);
  }
  record->target = target;
  if (record->friskets.next != nullptr && !ring_is_empty(&record->friskets))
    image_neighbours.free_frisket_ring(&record->friskets);
  ring_init(&record->friskets);
  if (undo_neighbours.copy_frisket_ring(&target->frisket_ring, &record->friskets)) return true;
  // A partial copy must never be exchanged with the friskets: the record keeps none.
  image_neighbours.free_frisket_ring(&record->friskets);
  record->friskets = {nullptr, nullptr};
  return false;
}

void save_friskets_for_undo(image_record* document, int16_t menu_name_id) {
  if (begin_undo(document, undo_friskets, menu_name_id)) copy_friskets_to_undo(document);
}
