// The pool of undo records shared by every document: the undo levels, taking and recycling a
// record, disposing one, and the tile store's last resort.
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"

// Every procedure starts as the default declared with the table until its owner installs one.
undo_store_neighbours undo_neighbours;

namespace {

// Made on first need by ensure_pool; a record is in circulation (on the free ring or a document's
// ring) or retired.
undo_record* pool_records = nullptr;  // undo_pool_size records in one block
ring_node free_ring;
// The count of records in circulation.
int16_t levels = default_undo_levels;

// free_ring is made even when the block cannot be had; the first levels records go on it, the rest
// stay zero and retired.
void make_undo_pool() {
  pool_records = reinterpret_cast<undo_record*>(NewPtrClear(Size(sizeof(undo_record)) * undo_pool_size));
  ring_init(&free_ring);
  if (pool_records == nullptr) return;
  for (int16_t i = 0; i < levels; ++i) {
    pool_records[i].in_circulation = 1;
    ring_insert_after(free_ring.prev, &pool_records[i].links);
  }
}

bool ensure_pool() {
  if (pool_records == nullptr) make_undo_pool();
  return pool_records != nullptr;
}

// A cleared record keeps its circulation.
void clear_record(undo_record* record) {
  // All links are zeroed too, so the record must already be off every ring.
  const uint8_t circulating = record->in_circulation;
  *record = undo_record{};
  record->in_circulation = circulating;
}

template <typename Fn>
void free_ring_entries(ring_node* head, Fn each) {
  // A next of zero marks a ring that was never made; it holds nothing.
  if (head->next == nullptr) return;
  while (!ring_is_empty(head)) {
    ring_node* node = head->next;
    ring_remove(node);
    each(node);
  }
}

void dispose_item_node(ring_node* node) { dispose_cruiser(cruiser_of(node)); }
void free_node(ring_node* node) { DisposePtr(reinterpret_cast<Ptr>(node)); }

void free_frisket_copy(ring_node* ring) {
  // Zeroed afterwards, so a second call finds nothing to free.
  if (ring->next == nullptr) return;
  if (!ring_is_empty(ring)) image_neighbours.free_frisket_ring(ring);
  *ring = ring_node{};
}

}  // namespace

bool kind_has_first_shadow(int16_t kind) {
  switch (kind) {
    case undo_tiles:
    case undo_float_filled:
    case undo_drop:
    case undo_undrop_selected:
    case undo_drop_selected:
    case undo_dry_wet:
    case undo_wet_layer:
    case undo_canvas_size:
      return true;
    default:
      return false;
  }
}

bool kind_has_second_shadow(int16_t kind) { return kind == undo_dry_wet || kind == undo_wet_layer; }

// Records sit newest first after the ring's head.
undo_record* newest_undo_record(const image_record* document) {
  if (document == nullptr || ring_is_empty(&document->undo_ring)) return nullptr;
  return undo_record_of(document->undo_ring.next);
}

int16_t undo_levels() { return levels; }

// n outside 1 to undo_pool_size, or equal to levels, changes nothing. Going from 5 to 3 takes two
// records (disposing the oldest when none is free) and retires them; growing scans the block for
// retired records and puts them on the free ring.
void set_undo_levels(int16_t n) {
  if (!ensure_pool()) return;
  if (n > undo_pool_size || n < 1 || n == levels) return;
  while (levels > n) {
    undo_record* record = take_undo_record();
    clear_record(record);
    record->in_circulation = 0;
    --levels;
  }
  for (int16_t i = 0; i < undo_pool_size && levels < n; ++i) {
    undo_record* record = &pool_records[i];
    if (record->in_circulation) continue;
    clear_record(record);
    record->in_circulation = 1;
    ring_insert_after(&free_ring, &record->links);
    ++levels;
  }
}

undo_record* take_undo_record() {
  if (!ensure_pool()) return nullptr;
  // An empty free ring means every circulating record belongs to a document; the lowest stamp is
  // disposed, which puts it back on the free ring.
  if (ring_is_empty(&free_ring)) {
    undo_record* oldest = nullptr;
    for (int16_t i = 0; i < undo_pool_size; ++i) {
      undo_record* record = &pool_records[i];
      if (record->in_circulation && (oldest == nullptr || record->stamp < oldest->stamp)) oldest = record;
    }
    ring_remove(&oldest->links);
    dispose_undo_record(oldest);
  }
  undo_record* record = undo_record_of(free_ring.next);
  ring_remove(&record->links);
  clear_record(record);
  record->in_circulation = 1;
  return record;
}

void dispose_undo_record(undo_record* record) {
  record->wet_record = 0;
  record->floater_record = 0;
  record->saved_on_write = 0;
  // A record with no document never had shadows made, since its kind and grids are still zero from
  // clearing.
  if (record->document != nullptr) {
    if (kind_has_first_shadow(record->kind)) free_tile_grid(&record->first_shadow);
    if (kind_has_second_shadow(record->kind)) free_tile_grid(&record->second_shadow);
  }
  // Only these kinds own their kept item and dispose it.
  const bool owns_kept = record->kind == undo_unfloat || record->kind == undo_drop || record->kind == undo_replace_floater ||
                         record->kind == undo_ungroup;
  if (owns_kept && record->kept_item != nullptr) dispose_cruiser(record->kept_item);
  free_frisket_copy(&record->friskets);
  free_ring_entries(&record->grouped_items, free_node);
  free_ring_entries(&record->removed_items, dispose_item_node);
  free_ring_entries(&record->saved_grids, [](ring_node* node) {
    auto* entry = reinterpret_cast<saved_grid_entry*>(node);
    free_tile_grid(&entry->grid);
    free_frisket_copy(&entry->friskets);
    free_node(node);
  });
  free_ring_entries(&record->kept_items, dispose_item_node);
  free_ring_entries(&record->changes, free_node);
  free_ring_entries(&record->geometry, [](ring_node* node) {
    if (Handle points = reinterpret_cast<shape_geometry_entry*>(node)->points) DisposeHandle(points);
    free_node(node);
  });
  free_ring_entries(&record->attributes, free_node);
  free_ring_entries(&record->opacities, free_node);
  if (record->saved_name != nullptr) DisposePtr(reinterpret_cast<Ptr>(record->saved_name));
  if (record->saved_note != nullptr) DisposePtr(reinterpret_cast<Ptr>(record->saved_note));
  clear_record(record);
  // Ends on the free ring, so the caller must have unlinked it first.
  ring_insert_after(&free_ring, &record->links);
}

bool purge_oldest_undo() {
  if (pool_records == nullptr) return false;
  const uint32_t now = TickCount();
  undo_record* oldest = nullptr;
  for (int16_t i = 0; i < undo_pool_size; ++i) {
    undo_record* record = &pool_records[i];
    // Skipped: records without a target (still being begun, as target is set last), records whose
    // shadows are being made, and records stamped this very tick. With stamps 100 and 250 at tick
    // 250 only the first can go.
    if (record->target == nullptr || !record->in_circulation || record->building || record->stamp >= now) continue;
    if (oldest == nullptr || record->stamp < oldest->stamp) oldest = record;
  }
  if (oldest == nullptr) return false;
  ring_remove(&oldest->links);
  dispose_undo_record(oldest);
  return true;
}

// Counts the tiles of every record of owner, or of all documents when owner is none; grid_counted
// is only ever set, never cleared, when grid is one of those counted.
int32_t count_undo_tiles(const image_record* owner, const tile_grid* grid, bool* grid_counted) {
  if (pool_records == nullptr) return 0;
  int32_t total = 0;
  auto add = [&](const tile_grid* counted) {
    total += count_grid_tiles(counted);
    if (counted == grid) *grid_counted = true;
  };
  for (int16_t i = 0; i < undo_pool_size; ++i) {
    const undo_record* record = &pool_records[i];
    if (record->document == nullptr || (owner != nullptr && record->document != owner)) continue;
    if (kind_has_first_shadow(record->kind)) add(&record->first_shadow);
    if (kind_has_second_shadow(record->kind)) add(&record->second_shadow);
    if (record->saved_grids.next == nullptr) continue;
    for (const ring_node* node = record->saved_grids.next; node != &record->saved_grids; node = node->next)
      add(&reinterpret_cast<const saved_grid_entry*>(node)->grid);
  }
  return total;
}

void discard_undo_pool() {
  if (pool_records == nullptr) return;
  DisposePtr(reinterpret_cast<Ptr>(pool_records));
  pool_records = nullptr;
  // Levels go back to the default, so the next ensure_pool builds a fresh block.
  levels = default_undo_levels;
}
