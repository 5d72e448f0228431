// The pool: sizing, victims by least recent use, and loading tiles without paging.
#include <cstring>

#include "imagestore/tiles/tile_store.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/system.h"

namespace {

using TilePoolTest = TileStoreTest;

// The state right after SetUp: every buffer is free, paging is off, and the reserve stays
// available.
TEST_F(TilePoolTest, PoolIsSizedFromFreeMemoryAndKeepsTheReserve) {
  tile_pool_info info = tile_pool_state();
  EXPECT_EQ(info.buffer_count, pool_buffers);
  EXPECT_EQ(info.free_buffers, pool_buffers);
  EXPECT_EQ(info.reserve, 200'000);
  EXPECT_FALSE(info.paging);
  EXPECT_GE(FreeMem(), 200'000);

  // With the preferences' bit the target is half of what is possible, but never below 8.
  tile_neighbours.half_pool_target = [] { return true; };
  // The restart applies the half-target hook: half of twelve is six, which is raised to the floor
  // of 8.
  start_pool(12);
  EXPECT_EQ(tile_pool_state().target, 8);
}

// The budget leaves room for only seven buffers. The death-test child removes the message
// presenter so the message reaches the default output, and the child is expected to exit with code
// 0 and print "message 67".
TEST_F(TilePoolTest, FewerThanEightBuffersEndTheProgramWithMessage67) {
  discard_tile_pool();
  heap_budget_set(heap_bytes_in_use() + 7 * tile_buffer_bytes + 10'000);
  EXPECT_EXIT(
      {
        set_message_presenter(nullptr);
        init_tile_pool();
      },
      ::testing::ExitedWithCode(0), "message 67");
}

TEST_F(TilePoolTest, GridSidesRoundUpToWholeTiles) {
  const struct {
    int16_t width, height, columns, rows;
  } cases[] = {{1, 1, 1, 1}, {120, 120, 1, 1}, {121, 240, 2, 2}, {0, 0, 0, 0}, {360, 241, 3, 3}};
  for (const auto& c : cases) {
    tile_grid grid;
    ASSERT_TRUE(make_tile_grid(&grid, nullptr, c.width, c.height, tiles_none));
    EXPECT_EQ(grid.columns, c.columns) << c.width;
    EXPECT_EQ(grid.rows, c.rows) << c.height;
    EXPECT_EQ(count_grid_tiles(&grid), int32_t(c.columns) * c.rows);
    free_tile_grid(&grid);
  }
}

// A cleared grid of 240 × 130 takes its 2 × 2 buffers at once. Tile (1,1) still covers the full
// rectangle up to 240, past the image's 130 rows.
TEST_F(TilePoolTest, TilesOfModeTwoAreClearedAndCarryTheirRectangle) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, 240, 130, tiles_cleared));
  EXPECT_EQ(tile_pool_state().free_buffers, pool_buffers - 4);
  tile_buffer* tile = tile_of(grid_slot(&grid, 1, 1)->buffer);
  EXPECT_EQ(tile->rect, (Rect{120, 120, 240, 240}));
  EXPECT_EQ(tile->slot, grid_slot(&grid, 1, 1));
  for (uint32_t pixel : tile->pixels) ASSERT_EQ(pixel, 0u);
  // tile_no_copy on its own means the tile has no scratch copy yet.
  EXPECT_EQ(grid_slot(&grid, 0, 0)->position, tile_no_copy);
  free_tile_grid(&grid);
  // Freeing the grid nulls its slots and returns all four buffers to the pool.
  EXPECT_EQ(grid.slots, nullptr);
  EXPECT_EQ(tile_pool_state().free_buffers, pool_buffers);
}

TEST_F(TilePoolTest, WithoutPagingAFullPoolIsOutOfTiles) {
  tile_grid full, more;
  ASSERT_TRUE(make_tile_grid(&full, nullptr, 12 * 120, 120, tiles_undefined));
  ASSERT_TRUE(make_tile_grid(&more, nullptr, 120, 120, tiles_none));
  // The first grid holds all twelve buffers and paging is off, so no buffer can be found for the
  // second grid.
  EXPECT_EQ(load_tile(&more, 0, 0), nullptr);
  EXPECT_TRUE(diagnosed("Tiles: Out of Tiles"));
  // Column 1 lies outside a one-column grid and is rejected as an argument error.
  EXPECT_EQ(load_tile(&more, 1, 0), nullptr);
  EXPECT_TRUE(diagnosed("Tiles: bad argument to load_tile"));
  free_tile_grid(&more);
  free_tile_grid(&full);
}

// Twelve tiles, in ring order t0..t11, with the pool at its target and paging on.
class TileVictimTest : public TileStoreTest {
 protected:
  // The twelve tiles fill the pool, and virtualize_tiles(nullptr) turns paging on. Equal stamps
  // make the choice depend only on ring order.
  void SetUp() override {
    TileStoreTest::SetUp();
    ASSERT_TRUE(make_tile_grid(&grid_, nullptr, 12 * 120, 120, tiles_undefined));
    ASSERT_TRUE(virtualize_tiles(nullptr));
    for (int16_t c = 0; c < 12; ++c) tile(c)->stamp = 5;
  }
  void TearDown() override {
    free_tile_grid(&grid_);
    TileStoreTest::TearDown();
  }
  tile_buffer* tile(int16_t column) { return tile_of(grid_slot(&grid_, column, 0)->buffer); }
  tile_grid grid_;
};

TEST_F(TileVictimTest, EqualStampsGiveTheBufferNearestTheHead) {
  tile_buffer* first = tile(0);
  // The chosen victim's tile is paged out: its slot loses the buffer, and the buffer is marked
  // free.
  Handle victim = find_victim_tile(false);
  ASSERT_NE(victim, nullptr);
  EXPECT_EQ(tile_of(victim), first);
  EXPECT_EQ(grid_slot(&grid_, 0, 0)->buffer, nullptr);  // paged out
  EXPECT_TRUE(tile_of(victim)->flags & tile_free);
}

TEST_F(TileVictimTest, TheLowestStampWinsAndPinnedBuffersAreSkipped) {
  tile(3)->stamp = 2;
  tile(7)->stamp = 1;
  // Tile 7 has the lowest stamp but is pinned, so tile 3's stamp of 2 wins. Tile 7 is unpinned
  // afterwards so TearDown can free it.
  tile(7)->flags |= tile_pinned;
  tile_buffer* expected = tile(3);
  Handle victim = find_victim_tile(false);
  EXPECT_EQ(tile_of(victim), expected);
  EXPECT_EQ(grid_slot(&grid_, 3, 0)->buffer, nullptr);
  EXPECT_NE(grid_slot(&grid_, 7, 0)->buffer, nullptr);
  tile(7)->flags &= ~tile_pinned;
}

TEST_F(TileVictimTest, AFreeBufferIsTakenAtOnce) {
  // A buffer given back goes to the head; a stamp that compares lower after it does not count.
  tile_grid other;
  ASSERT_TRUE(make_tile_grid(&other, nullptr, 120, 120, tiles_none));
  // Loading this tile takes t0's buffer as a victim. Freeing the grid returns that buffer to the
  // head of the ring.
  ASSERT_NE(load_tile(&other, 0, 0), nullptr);  // takes t0's buffer
  Handle given_back = grid_slot(&other, 0, 0)->buffer;
  free_tile_grid(&other);
  // Tile 11's stamp compares as negative, below every other stamp, yet the free buffer at the head
  // is taken first.
  tile(11)->stamp = 0x8000'0000u;  // negative when compared
  EXPECT_EQ(find_victim_tile(false), given_back);
}

}  // namespace
