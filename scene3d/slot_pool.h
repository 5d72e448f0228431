// A pool of equal-sized blocks for code that makes and drops very many small records: blocks
// come from large chunks, each chunk keeps one bit per slot, and freeing only clears a bit.
// Chunks are given back only when the whole pool is disposed.
//
// A slot is a 4-byte link to its chunk followed by the caller's block (4-byte aligned). The link
// is the chunk's index in one process-wide chunk directory, so that a block can be traced to its
// pool and slot sizes stay those of 32-bit links.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The pool's header; the pool's block continues with its first chunk.
struct slot_pool {
  uint32_t first_chunk;    // directory index of the chunk in the pool's own block; names the pool
  uint32_t chunk_count;
  uint32_t current_chunk;  // where the last block was taken, or the newest chunk
  uint16_t next_index;     // where the next search starts in current_chunk
  uint16_t blocks_per_chunk;
  uint16_t slot_size;      // the block size rounded up to a multiple of 4, plus the 4-byte link
};

// The header of every chunk, followed by its bitmap (1 = in use, slot i at byte i / 8, bit
// i mod 8) and its slots.
struct pool_chunk {
  uint32_t next;      // ring of the pool's chunks, by directory index
  uint32_t previous;
  uint32_t owner;     // the owning pool's first_chunk
  uint32_t index;     // this chunk's directory index: the link its slots carry
  uint32_t bitmap_offset;  // from the chunk header
  uint32_t slots_offset;
};

static_assert(sizeof(slot_pool) == 20 && sizeof(pool_chunk) == 24);

// (n + 7) / 8 rounded up to a multiple of 4.
constexpr Size pool_bitmap_bytes(uint16_t blocks_per_chunk) { return ((Size(blocks_per_chunk) + 7) / 8 + 3) & ~Size(3); }
// The size of each chunk's block; the first chunk's block also holds the pool header.
Size pool_chunk_bytes(const slot_pool* pool);

// None when memory ran out or the sizes are not usable (block size 1..32764, at least 1 a chunk).
slot_pool* pool_create(int16_t block_size, uint16_t blocks_per_chunk);
// A block with undefined contents, or none when a new chunk was needed and memory ran out.
void* pool_alloc(slot_pool* pool);

enum : int16_t { pool_freed = 0, pool_not_ours = 1, pool_outside_chunk = 2, pool_already_free = 3 };
int16_t pool_free(slot_pool* pool, void* block);
void pool_dispose(slot_pool* pool);
