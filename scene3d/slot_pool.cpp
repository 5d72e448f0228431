/*
 * Hands out fixed-size blocks from chunks kept in a ring by directory index, with one bitmap bit a
 * slot marking use. pool_create puts the header and first chunk in one block; pool_alloc searches
 * onward from the last block taken and adds a chunk when all are taken; pool_free traces a block
 * back through its 4-byte link. All pools share one directory handle, so a chunk index is unique
 * process-wide.
 */
#include "scene3d/slot_pool.h"

#include <cstring>

#include "scene3d/scene_hooks.h"
#include "toolbox/memory.h"

namespace {

// Every live chunk of every pool by index; an empty entry is free for the next chunk.
Handle chunk_directory = nullptr;
constexpr uint32_t directory_step = 64;

uint32_t directory_length() { return chunk_directory ? uint32_t(GetHandleSize(chunk_directory) / sizeof(pool_chunk*)) : 0; }
// Re-read on each call because SetHandleSize may move the entries.
pool_chunk** directory() { return reinterpret_cast<pool_chunk**>(*chunk_directory); }

// A free directory index, growing the directory when full; false when memory ran out.
bool free_directory_index(uint32_t* index) {
  // The index is not reserved until lay_out_chunk fills it.
  uint32_t length = directory_length();
  for (uint32_t i = 0; i < length; ++i) {
    if (!directory()[i]) {
      *index = i;
      return true;
    }
  }
  // Grows by 64 zeroed entries; the first new one is the answer.
  Size grown = Size(length + directory_step) * Size(sizeof(pool_chunk*));
  if (!chunk_directory) {
    chunk_directory = NewHandleClear(grown);
    if (!chunk_directory) return false;
  } else {
    SetHandleSize(chunk_directory, grown);
    if (MemError() != noErr) return false;
    std::memset(directory() + length, 0, directory_step * sizeof(pool_chunk*));
  }
  *index = length;
  return true;
}

// Null past the end, so a stale or bad link reads as no chunk.
pool_chunk* chunk_at(uint32_t index) { return index < directory_length() ? directory()[index] : nullptr; }

uint8_t* bitmap_of(pool_chunk* chunk) { return reinterpret_cast<uint8_t*>(chunk) + chunk->bitmap_offset; }
char* slots_of(pool_chunk* chunk) { return reinterpret_cast<char*>(chunk) + chunk->slots_offset; }

// Lays a cleared chunk out at `chunk` and enters it in the directory under `index`.
void lay_out_chunk(pool_chunk* chunk, uint32_t index, const slot_pool* pool, uint32_t owner) {
  // A ring of one until pool_add_chunk relinks it; slots are not cleared.
  chunk->next = index;
  chunk->previous = index;
  chunk->owner = owner;
  chunk->index = index;
  chunk->bitmap_offset = sizeof(pool_chunk);
  chunk->slots_offset = uint32_t(sizeof(pool_chunk) + pool_bitmap_bytes(pool->blocks_per_chunk));
  std::memset(bitmap_of(chunk), 0, pool_bitmap_bytes(pool->blocks_per_chunk));
  directory()[index] = chunk;
}

// A new chunk, inserted into the ring right after the first; it becomes the current chunk.
pool_chunk* pool_add_chunk(slot_pool* pool) {
  Size bytes = pool_chunk_bytes(pool);
  uint32_t index;
  // Nothing is linked or counted when memory runs out, and an index found but unused stays free.
  if (!scene_ensure_memory(bytes) || !free_directory_index(&index)) return nullptr;
  auto* chunk = reinterpret_cast<pool_chunk*>(NewPtr(bytes));
  if (!chunk) return nullptr;
  lay_out_chunk(chunk, index, pool, pool->first_chunk);
  // Inserts after first; in a one-chunk ring first->previous also becomes the new chunk.
  pool_chunk* first = chunk_at(pool->first_chunk);
  chunk->next = first->next;
  chunk->previous = first->index;
  chunk_at(first->next)->previous = index;
  first->next = index;
  pool->chunk_count += 1;
  pool->current_chunk = index;
  pool->next_index = 0;
  return chunk;
}

// The first free slot in [from, to) of a chunk, or -1; full bytes are passed over whole.
int32_t find_free_slot(pool_chunk* chunk, int32_t from, int32_t to) {
  const uint8_t* bits = bitmap_of(chunk);
  int32_t i = from;
  while (i < to) {
    // A full byte is skipped whole, but only from a byte boundary.
    if ((i & 7) == 0 && bits[i >> 3] == 0xFF) {
      i += 8;
      continue;
    }
    if (!(bits[i >> 3] & (1u << (i & 7)))) return i;
    ++i;
  }
  return -1;
}

void* take_slot(slot_pool* pool, pool_chunk* chunk, int32_t index) {
  bitmap_of(chunk)[index >> 3] |= uint8_t(1u << (index & 7));
  char* slot = slots_of(chunk) + Size(index) * pool->slot_size;
  // The link pool_free reads back.
  std::memcpy(slot, &chunk->index, sizeof(uint32_t));
  pool->current_chunk = chunk->index;
  // Wraps: with 100 slots, taking slot 99 sets 0.
  pool->next_index = uint16_t(index + 1 == pool->blocks_per_chunk ? 0 : index + 1);
  return slot + sizeof(uint32_t);
}

}  // namespace

Size pool_chunk_bytes(const slot_pool* pool) {
  return Size(pool->blocks_per_chunk) * pool->slot_size + pool_bitmap_bytes(pool->blocks_per_chunk) +
         Size(sizeof(pool_chunk));
}

slot_pool* pool_create(int16_t block_size, uint16_t blocks_per_chunk) {
  if (block_size < 1 || block_size > 32764 || blocks_per_chunk == 0) return nullptr;
  slot_pool shape{};
  shape.blocks_per_chunk = blocks_per_chunk;
  // Example: block_size 10 gives slot_size 16; with 100 blocks the bitmap is 16 bytes, a chunk
  // 1640 and the pool block 1660.
  shape.slot_size = uint16_t(((block_size + 3) & ~3) + 4);
  Size bytes = Size(sizeof(slot_pool)) + pool_chunk_bytes(&shape);
  uint32_t index;
  if (!scene_ensure_memory(bytes) || !free_directory_index(&index)) return nullptr;
  auto* pool = reinterpret_cast<slot_pool*>(NewPtr(bytes));
  if (!pool) return nullptr;
  *pool = shape;
  pool->first_chunk = index;
  pool->chunk_count = 1;
  pool->current_chunk = index;
  // Its index names the pool and is every chunk's owner.
  lay_out_chunk(reinterpret_cast<pool_chunk*>(pool + 1), index, pool, index);
  return pool;
}

void* pool_alloc(slot_pool* pool) {
  const int32_t n = pool->blocks_per_chunk;
  pool_chunk* start = chunk_at(pool->current_chunk);
  const int32_t start_index = pool->next_index;
  pool_chunk* chunk = start;
  int32_t from = start_index;
  // With 100 slots and next_index 40: 40..99 of the current chunk, all of each other chunk, then
  // 0..39 of the current one.
  do {
    int32_t found = find_free_slot(chunk, from, n);
    if (found >= 0) return take_slot(pool, chunk, found);
    chunk = chunk_at(chunk->next);
    from = 0;
  } while (chunk != start);
  if (start_index > 0) {
    int32_t found = find_free_slot(start, 0, start_index);
    if (found >= 0) return take_slot(pool, start, found);
  }
  pool_chunk* added = pool_add_chunk(pool);
  return added ? take_slot(pool, added, 0) : nullptr;
}

int16_t pool_free(slot_pool* pool, void* block) {
  const auto slot = reinterpret_cast<uintptr_t>(block) - sizeof(uint32_t);
  uint32_t link;
  std::memcpy(&link, reinterpret_cast<const void*>(slot), sizeof link);
  pool_chunk* chunk = chunk_at(link);
  // A link to an empty entry or another pool's chunk is refused; any error leaves the bitmap
  // unchanged.
  if (!chunk || chunk->owner != pool->first_chunk) return pool_not_ours;
  const auto offset = intptr_t(slot - reinterpret_cast<uintptr_t>(slots_of(chunk)));
  const intptr_t index = offset / pool->slot_size;  // truncated
  if (index < 0 || index >= pool->blocks_per_chunk) return pool_outside_chunk;
  uint8_t& bits = bitmap_of(chunk)[index >> 3];
  const auto bit = uint8_t(1u << (index & 7));
  if (!(bits & bit)) return pool_already_free;
  // current_chunk and next_index stay, so the slot is reused when a later search reaches it.
  bits &= uint8_t(~bit);
  return pool_freed;
}

void pool_dispose(slot_pool* pool) {
  pool_chunk* first = chunk_at(pool->first_chunk);
  // Frees the chunks after the first until first is alone; the first goes with the pool block.
  // Entries are emptied for reuse; the directory is kept.
  while (first->next != first->index) {
    pool_chunk* chunk = chunk_at(first->next);
    first->next = chunk->next;
    chunk_at(chunk->next)->previous = first->index;
    directory()[chunk->index] = nullptr;
    DisposePtr(reinterpret_cast<Ptr>(chunk));
  }
  directory()[first->index] = nullptr;
  DisposePtr(reinterpret_cast<Ptr>(pool));
}
