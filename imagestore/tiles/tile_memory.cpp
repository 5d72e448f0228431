// Write-back of dirty tiles, and memory released from the pool for the rest of the program.
#include <algorithm>

#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/messages.h"
#include "shell/quick_sort.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr Size ensure_margin = 100'000;
constexpr Size compact_amount = 0x800000;
// Releases at least this large go straight to purge_tiles without starting paging.
constexpr Size large_release = 2'097'152;
constexpr int32_t buffers_kept_without_document = 5;

// A dirty buffer with its slot's position copied, for sorting by scratch offset.
struct dirty_tile {
  Handle buffer;
  uint32_t position;
};

// Compares only the offset bits, ignoring tile_no_copy.
bool after_by_position(const void* a, const void* b) {
  return (static_cast<const dirty_tile*>(a)->position & tile_offset_bits) >
         (static_cast<const dirty_tile*>(b)->position & tile_offset_bits);
}

// On a failed write the tile stays dirty with tile_no_copy set, so its pixels stay in memory and a
// later pass tries again; transfer_tile has already set tile_io_error_pending.
void write_back(Handle buffer) {
  tile_buffer* tile = tile_of(buffer);
  if (!write_tile_to_scratch(tile, tile->slot->position)) return;
  tile->slot->position &= ~tile_no_copy;
  tile->flags &= ~tile_dirty;
}

// The buffers a purge leaves: enough for two rows of the record's tiles and one more.
int32_t buffers_kept_for(const image_record* record) {
  if (tile_keep_one_buffer) return 1;
  // For a 10-column image this keeps 21 buffers, or minimum_tile_buffers if that is more.
  return std::max(2 * int32_t(record->image_grid.columns) + 1, minimum_tile_buffers);
}

Size purge_keeping(int32_t keep, const tile_grid* grid, Size bytes) {
  if (bytes < 0) return bytes;
  // Bytes are rounded up to whole buffers: one byte asks for one buffer.
  int32_t n = int32_t(std::min<Size>((bytes + tile_buffer_bytes - 1) / tile_buffer_bytes, INT32_MAX));
  // When the free buffers cannot cover the request, paging is started so that used tiles can be
  // paged out; if not every tile gets a slot, the new file is closed again.
  if (!pool.paging && count_free_buffers() < n && !virtualize_tiles(grid)) close_tile_scratch_file();
  Size freed = 0;
  // Stops at keep buffers or when no victim can be given up; freed counts whole buffers and can
  // exceed bytes.
  for (; n > 0 && pool.buffer_count > keep; --n) {
    Handle victim = find_victim_tile(false);
    if (victim == nullptr) break;
    discard_tile_buffer(victim);
    freed += tile_buffer_bytes;
  }
  return freed;
}

// Enters paging, when it is off, and purges wanted; when paging cannot begin, purges fallback
// (what the free buffers alone can give).
Size purge_paging(Size wanted, Size fallback) {
  if (!pool.paging && !virtualize_tiles(nullptr)) {
    close_tile_scratch_file();
    return purge_tiles(fallback);
  }
  return purge_tiles(wanted);
}

}  // namespace

// Only dirty tiles with a scratch slot are candidates; the one with the lowest stamp is written
// and moved to the ring's end, and true is returned once a tile is chosen, whatever the write
// gave.
bool write_oldest_dirty_tile() {
  if (!pool.paging) return false;
  Handle oldest = nullptr;
  int32_t lowest = 0;
  for_each_tile_buffer([&](Handle h, tile_buffer* tile) {
    if (!(tile->flags & tile_dirty) || (tile->slot->position & tile_offset_bits) == 0) return true;
    if (oldest == nullptr || int32_t(tile->stamp) < lowest) {
      oldest = h;
      lowest = int32_t(tile->stamp);
    }
    return true;
  });
  if (oldest == nullptr) return false;
  write_back(oldest);
  hring_remove(oldest);
  hring_insert_after(reinterpret_cast<hring_node*>(*pool.ring)->prev, oldest);
  return true;
}

void write_dirty_tiles(tile_grid* grid) {
  const int32_t tiles = int32_t(grid->columns) * grid->rows;
  // Runs only when the grid has at least as many tiles as the pool has buffers.
  if (!pool.paging || grid->slots == nullptr || tiles < pool.buffer_count) return;
  int32_t count = 0;
  for (int32_t i = 0; i < tiles; ++i) {
    Handle buffer = grid->slots[i].buffer;
    if (buffer != nullptr && (tile_of(buffer)->flags & tile_dirty)) ++count;
  }
  if (count == 0) return;
  auto* list = reinterpret_cast<dirty_tile*>(NewPtr(Size(count) * Size(sizeof(dirty_tile))));
  if (list == nullptr) return;
  int32_t listed = 0;
  for (int32_t i = 0; i < tiles; ++i) {
    tile_slot* slot = &grid->slots[i];
    if (slot->buffer == nullptr || !(tile_of(slot->buffer)->flags & tile_dirty)) continue;
    // The buffer must point back at this slot; a mismatch abandons the whole write.
    if (tile_of(slot->buffer)->slot != slot) {
      debug_message("Tiles: bad tile links");
      DisposePtr(reinterpret_cast<Ptr>(list));
      return;
    }
    list[listed++] = dirty_tile{slot->buffer, slot->position};
  }
  // Ordered by scratch offset through after_by_position; tiles whose offset is 0 are then skipped.
  quick_sort_long(list, listed, int16_t(sizeof(dirty_tile)), after_by_position);
  for (int32_t i = 0; i < listed; ++i)
    if (list[i].position & tile_offset_bits) write_back(list[i].buffer);
  DisposePtr(reinterpret_cast<Ptr>(list));
}

void tiles_idle() {
  if (current_document != nullptr) write_dirty_tiles(&current_document->image_grid);
  // purge_tiles(1) frees one buffer at a time until free memory reaches the reserve or nothing
  // more can go.
  while (FreeMem() < pool.reserve)
    if (purge_tiles(1) == 0) break;
}

void tiles_idle_hook() {
  if (tile_neighbours.big_memory()) return;
  Size grow = 0;
  // MaxMem is called for its compaction and purging of the heap; grow is not read.
  MaxMem(&grow);
  tiles_idle();
}

Size tile_free_bytes() {
  if (current_document != nullptr) return tile_free_bytes_for(current_document);
  // Negative when fewer than five buffers are free.
  return Size(count_free_buffers() - buffers_kept_without_document) * tile_buffer_bytes;
}

Size tile_free_bytes_for(const image_record* record) {
  return Size(pool.buffer_count - buffers_kept_for(record)) * tile_buffer_bytes;
}

Size purge_tiles(Size bytes) {
  return purge_keeping(tile_keep_one_buffer ? 1 : minimum_tile_buffers, nullptr, bytes);
}

Size purge_tiles_for(const image_record* record, Size bytes) {
  return purge_keeping(buffers_kept_for(record), &record->image_grid, bytes);
}

bool ensure_memory(Size bytes) {
  // Asking for 50,000 bytes with 120,000 free gives a shortfall of 30,000.
  Size shortfall = bytes + ensure_margin - FreeMem();
  if (shortfall < 1) return true;
  // When the tiles cannot cover the shortfall less 64,000, other purgeable blocks are purged first
  // and the check is repeated with 32,000 of slack; the final purge's result is not checked.
  if (tile_free_bytes() < shortfall - 64'000) {
    PurgeMem(compact_amount);
    // What the purge of other blocks gave counts toward the need.
    shortfall = bytes + ensure_margin - FreeMem();
    if (shortfall < 1) return true;
    if (tile_free_bytes() < shortfall - 32'000) return false;
  }
  purge_tiles(shortfall);
  return true;
}

Size release_tiles_for_acquire() {
  const Size total = Size(pool.buffer_count) * tile_buffer_bytes;
  const Size spare = Size(count_free_buffers() - 1) * tile_buffer_bytes;
  // Half the pool rounded up, capped by the free buffers less one: 100 buffers with 41 free gives
  // 40 buffers' worth.
  const Size amount = std::min(spare, total - total / 2);
  if (amount >= large_release) return purge_tiles(amount);
  return purge_paging(total - total / 2, amount);
}

Size release_tiles_keeping_row() {
  const Size total = Size(pool.buffer_count) * tile_buffer_bytes;
  const Size spare = Size(count_free_buffers() - 1) * tile_buffer_bytes;
  if (spare >= large_release) return purge_tiles(spare);
  // Keeps one row of the document's tiles plus one buffer; without a document, one buffer.
  const int32_t row_tiles = current_document ? (int32_t(current_document->width) + tile_side - 1) / tile_side : 0;
  return purge_paging(total - Size(row_tiles + 1) * tile_buffer_bytes, spare);
}

Handle get_resource_with_memory(ResType type, short id) {
  // The resource is found without reading its data, so room for its size can be made before
  // LoadResource.
  SetResLoad(false);
  Handle resource = Get1Resource(type, id);
  SetResLoad(true);
  if (resource == nullptr || !ensure_memory(GetMaxResourceSize(resource))) return nullptr;
  LoadResource(resource);
  return resource;
}

bool load_handle_with_memory(Handle resource) {
  if (resource == nullptr) return false;
  // A non-null master pointer means the data is already in memory.
  if (*resource != nullptr) return true;
  if (!ensure_memory(GetMaxResourceSize(resource))) return false;
  LoadResource(resource);
  return *resource != nullptr;
}
