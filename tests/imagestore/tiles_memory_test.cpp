// Memory released from the pool: ensure_memory, purges and the count of needed tiles.
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

using TileMemoryTest = TileStoreTest;

// SetUp leaves free memory exactly at the 200,000-byte reserve, so small needs are met without
// shrinking the pool.
TEST_F(TileMemoryTest, EnsureMemoryReleasesFreeBuffersOrRefuses) {
  // Free memory is the reserve, 200,000 bytes: enough for a need of up to 100,000.
  EXPECT_TRUE(ensure_memory(0));
  EXPECT_TRUE(ensure_memory(100'000));
  EXPECT_EQ(tile_pool_state().buffer_count, pool_buffers);

  // 300,000 bytes take four buffers; without a document five free buffers stay beside them.
  EXPECT_EQ(tile_free_bytes(), 7 * tile_buffer_bytes);
  EXPECT_TRUE(ensure_memory(300'000));
  // After releasing four buffers, free memory holds at least the reserve plus the 200,000 bytes
  // that ensure_memory(100'000) already accepted from it.
  EXPECT_GE(FreeMem(), 400'000);
  EXPECT_EQ(tile_pool_state().buffer_count, pool_buffers - 4);

  // More than the pool can give is refused, and nothing is released for it.
  EXPECT_FALSE(ensure_memory(2'000'000));
  EXPECT_EQ(tile_pool_state().buffer_count, pool_buffers - 4);
}

TEST_F(TileMemoryTest, PurgesKeepEightBuffersAndReturnWhatTheyFreed) {
  // Requests of zero or less are returned unchanged, and nothing is freed.
  EXPECT_EQ(purge_tiles(-5), -5);
  EXPECT_EQ(purge_tiles(0), 0);
  // A request of one byte still frees a whole buffer.
  EXPECT_EQ(purge_tiles(1), tile_buffer_bytes);
  // Eleven buffers are left after the one-byte purge; a purge keeps eight, so only three more go.
  EXPECT_EQ(purge_tiles(20 * tile_buffer_bytes), 3 * tile_buffer_bytes);
  EXPECT_EQ(tile_pool_state().buffer_count, 8);
  tile_keep_one_buffer = true;
  // With tile_keep_one_buffer set, the floor drops from eight to one, so seven more are freed. The
  // flag is cleared again for the later tests.
  EXPECT_EQ(purge_tiles(20 * tile_buffer_bytes), 7 * tile_buffer_bytes);
  tile_keep_one_buffer = false;
}

// Twelve tiles fill the pool, and writing row 7 dirties every one of them. Purging two buffers
// therefore has to turn paging on and write two tiles out, and row 7 must still read back the
// same.
TEST_F(TileMemoryTest, APurgeOfTilesInMemoryPagesThemOutFirst) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, 12 * 120, 120, tiles_cleared));
  std::vector<uint32_t> row(12 * 120);
  for (int16_t x = 0; x < 12 * 120; ++x) row[x] = pattern_pixel(x, 7);
  write_pixel_row(&grid, 7, 0, 12 * 120, row.data());
  ASSERT_FALSE(tile_pool_state().paging);

  EXPECT_EQ(purge_tiles(2 * tile_buffer_bytes), 2 * tile_buffer_bytes);
  EXPECT_TRUE(tile_pool_state().paging);
  EXPECT_EQ(tile_pool_state().buffer_count, pool_buffers - 2);
  std::vector<uint32_t> back(12 * 120);
  read_pixel_row(&grid, 7, 0, 12 * 120, back.data());
  EXPECT_EQ(back, row);
  free_tile_grid(&grid);
}

// A document 120 pixels high and 600 wide has five tiles. After new_image only one buffer counts
// as free, so a purge asking for ten buffers gets just one.
TEST_F(TileMemoryTest, TheCurrentDocumentKeepsTwoRowsOfItsTiles) {
  image_record* document = new_image(120, 5 * 120, nullptr);
  ASSERT_NE(document, nullptr);
  current_document = document;
  EXPECT_EQ(tile_free_bytes(), (pool_buffers - 11) * tile_buffer_bytes);
  EXPECT_EQ(purge_tiles_for(document, 10 * tile_buffer_bytes), tile_buffer_bytes);
  current_document = nullptr;
  dispose_image_record(document);
}

// The squeeze allocation leaves 100,000 bytes, below the 200,000 reserve, while the document has
// dirty tiles that are being paged.
TEST_F(TileMemoryTest, IdleTimeWritesTheDocumentAndWinsBackTheReserve) {
  image_record* document = new_image(5 * 120, 8 * 120, nullptr);
  ASSERT_NE(document, nullptr);
  ASSERT_TRUE(tile_pool_state().paging);
  current_document = document;
  std::vector<uint32_t> row(8 * 120, 5);
  for (int16_t y = 0; y < 5 * 120; y += 100) write_pixel_row(&document->image_grid, y, 0, 8 * 120, row.data());
  Ptr squeeze = NewPtr(FreeMem() - 100'000);
  ASSERT_NE(squeeze, nullptr);

  // With memory to spare the hook leaves it all for later.
  tile_neighbours.big_memory = [] { return true; };
  tiles_idle_hook();
  EXPECT_EQ(tile_pool_state().buffer_count, pool_buffers);
  tile_neighbours.big_memory = default_table<tile_store_neighbours>.big_memory;
  // Under the default hook, the idle pass writes every dirty tile and frees buffers until the
  // reserve is free again.
  tiles_idle_hook();
  EXPECT_FALSE(write_oldest_dirty_tile());
  EXPECT_GE(FreeMem(), 200'000);
  EXPECT_LT(tile_pool_state().buffer_count, pool_buffers);
  current_document = nullptr;
  DisposePtr(squeeze);
  dispose_image_record(document);
}

TEST_F(TileMemoryTest, AnAcquisitionTakesHalfThePoolThroughPaging) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, 10 * 120, 120, tiles_cleared));
  // Half of twelve buffers is six, but eight must stay, so 12 − 8 = 4 buffers are released.
  EXPECT_EQ(release_tiles_for_acquire(), 4 * tile_buffer_bytes);  // half asked, eight kept
  EXPECT_TRUE(tile_pool_state().paging);
  EXPECT_EQ(tile_pool_state().buffer_count, 8);
  free_tile_grid(&grid);
}

// The raised heap budget makes room for the slot table of the huge grid.
TEST_F(TileMemoryTest, TileCountsDoNotWrapAt32767) {
  heap_budget_set(heap_budget() + 2'000'000);
  tile_grid huge;
  ASSERT_TRUE(make_tile_grid(&huge, nullptr, 32767, 32767, tiles_none));
  // 32767 pixels round up to 274 tiles of 120 pixels, and 274 × 274 = 75,076, which does not fit
  // in 16 bits.
  EXPECT_EQ(count_grid_tiles(&huge), 274 * 274);
  // The replaced count_more_tiles hook adds 40,000 to the total, which must still be summed in 32
  // bits.
  tile_neighbours.count_more_tiles = [](const image_record*, const tile_grid*, bool*) { return int32_t(40'000); };
  EXPECT_EQ(count_needed_tiles(&huge), 274 * 274 + 40'000);
  free_tile_grid(&huge);
}

}  // namespace
