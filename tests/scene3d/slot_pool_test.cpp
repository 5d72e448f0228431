#include "scene3d/slot_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "toolbox/memory.h"

namespace {

TEST(SlotPool, TwelveByteBlocksTenThousandToAChunk) {
  slot_pool* pool = pool_create(12, 10000);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->slot_size, 16);
  EXPECT_EQ(pool_bitmap_bytes(10000), 1252);
  EXPECT_EQ(pool_chunk_bytes(pool), 161276);
  EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(pool)), 161296);

  // The first chunk's blocks come in index order, 16 bytes apart.
  std::vector<char*> blocks;
  for (int i = 0; i < 10000; ++i) blocks.push_back(static_cast<char*>(pool_alloc(pool)));
  for (int i = 1; i < 10000; ++i) ASSERT_EQ(blocks[i] - blocks[i - 1], 16);
  EXPECT_EQ(pool->chunk_count, 1u);

  // A freed block of a full chunk is found again before a chunk is added.
  EXPECT_EQ(pool_free(pool, blocks[5000]), pool_freed);
  EXPECT_EQ(pool_alloc(pool), blocks[5000]);
  EXPECT_EQ(pool->chunk_count, 1u);

  // The next one adds a chunk of the same size.
  Size before = heap_bytes_in_use();
  char* next = static_cast<char*>(pool_alloc(pool));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(pool->chunk_count, 2u);
  EXPECT_EQ(heap_bytes_in_use() - before, 161276);
  pool_dispose(pool);
}

TEST(SlotPool, FreeingAnswersForWrongBlocks) {
  slot_pool* pool = pool_create(12, 100);
  slot_pool* other = pool_create(12, 100);
  ASSERT_NE(pool, nullptr);
  ASSERT_NE(other, nullptr);
  void* block = pool_alloc(pool);
  void* foreign = pool_alloc(other);
  EXPECT_EQ(pool_free(pool, foreign), pool_not_ours);
  EXPECT_EQ(pool_free(pool, block), pool_freed);
  EXPECT_EQ(pool_free(pool, block), pool_already_free);
  // A link that names one of this pool's chunks on a block outside its slots.
  char forged[8];
  std::memcpy(forged, static_cast<char*>(block) - 4, 4);
  EXPECT_EQ(pool_free(pool, forged + 4), pool_outside_chunk);
  pool_dispose(other);
  pool_dispose(pool);
}

TEST(SlotPool, RunningOutOfMemoryGivesNoBlockAndKeepsThePool) {
  Size saved = heap_budget();
  slot_pool* pool = pool_create(12, 10);
  ASSERT_NE(pool, nullptr);
  for (int i = 0; i < 10; ++i) ASSERT_NE(pool_alloc(pool), nullptr);
  heap_budget_set(heap_bytes_in_use());
  EXPECT_EQ(pool_alloc(pool), nullptr);
  EXPECT_EQ(pool->chunk_count, 1u);
  heap_budget_set(saved);
  EXPECT_NE(pool_alloc(pool), nullptr);
  EXPECT_EQ(pool->chunk_count, 2u);
  EXPECT_EQ(pool_create(0, 10), nullptr);
  pool_dispose(pool);
}

}  // namespace
