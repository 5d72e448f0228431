// Paging: the scratch file, tiles written out and read back, and failed reads.
#include <filesystem>
#include <fstream>
#include <vector>

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

using TilePagingTest = TileStoreTest;

constexpr int16_t wide = 8 * 120, high = 5 * 120;  // 40 tiles

std::filesystem::path only_file(const std::vector<std::string>& names, const std::filesystem::path& folder) {
  return names.size() == 1 ? folder / names[0] : std::filesystem::path();
}

TEST_F(TilePagingTest, AnImageOfFortyTilesIsPagedOutAndReadBackEqual) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, wide, high, tiles_undefined));
  ASSERT_TRUE(tile_pool_state().paging);  // twelve buffers cannot hold forty tiles

  std::vector<uint32_t> row(wide);
  for (int16_t y = 0; y < high; ++y) {
    for (int16_t x = 0; x < wide; ++x) row[x] = pattern_pixel(x, y);
    write_pixel_row(&grid, y, 0, wide, row.data());
  }
  for (int16_t y = 0; y < high; ++y) {
    read_pixel_row(&grid, y, 0, wide, row.data());
    for (int16_t x = 0; x < wide; ++x) ASSERT_EQ(row[x], pattern_pixel(x, y)) << x << "," << y;
  }
  // Columns see the same pixels.
  std::vector<uint32_t> column(high);
  read_pixel_column(&grid, 0, 479, high, column.data());
  for (int16_t y = 0; y < high; ++y) ASSERT_EQ(column[y], pattern_pixel(479, y));
  EXPECT_LE(tile_pool_state().buffer_count, pool_buffers);
  EXPECT_TRUE(diagnostics.empty());
  EXPECT_FALSE(tile_io_error_pending);

  // The file is slot count x 57,856 bytes long, and goes when paging ends.
  const std::filesystem::path scratch = only_file(folder_files(), folder_);
  ASSERT_FALSE(scratch.empty());
  EXPECT_EQ(std::filesystem::file_size(scratch), uintmax_t(tile_pool_state().slot_count) * scratch_slot_bytes);
  EXPECT_GE(tile_pool_state().slot_count, 41);
  free_tile_grid(&grid);
  close_tile_scratch_file();
  EXPECT_TRUE(folder_files().empty());
  EXPECT_FALSE(tile_pool_state().paging);
}

// Columns bring every tile of the grid in, so that the first tiles are paged out.
void touch_every_tile(tile_grid* grid) {
  std::vector<uint32_t> column(high, 0xFFFF'FFFF);
  for (int16_t x = 0; x < wide; x += 120) {
    read_pixel_column(grid, 0, x, high, column.data());
    for (uint32_t p : column) ASSERT_EQ(p, 0u);
  }
}

TEST_F(TilePagingTest, TilesWithoutACopyReadAsZeroWhetherPagedOrNever) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, wide, high, tiles_cleared));
  uint32_t pixel = 0x11223344;
  write_pixel_row(&grid, 5, 5, 1, &pixel);
  touch_every_tile(&grid);
  EXPECT_EQ(grid_slot(&grid, 0, 0)->buffer, nullptr);

  std::vector<uint32_t> first(120);
  read_pixel_row(&grid, 5, 0, 120, first.data());
  EXPECT_EQ(first[5], pixel);
  EXPECT_EQ(first[4], 0u);
  EXPECT_EQ(first[6], 0u);

  // Cleared, the tile is zero again even after being paged out.
  clear_tile_grid(&grid);
  touch_every_tile(&grid);
  read_pixel_row(&grid, 5, 0, 120, first.data());
  EXPECT_EQ(first[5], 0u);
  free_tile_grid(&grid);
}

TEST_F(TilePagingTest, AFailedReadGivesZerosAtOnceAndAsksForTheMessage) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, wide, high, tiles_undefined));
  std::vector<uint32_t> row(wide, 0xABCD'EF01);
  for (int16_t y = 0; y < high; ++y) write_pixel_row(&grid, y, 0, wide, row.data());
  ASSERT_EQ(grid_slot(&grid, 0, 0)->buffer, nullptr);
  ASSERT_FALSE(grid_slot(&grid, 0, 0)->position & tile_no_copy);
  // Every tile is written back, so that loading needs no write; then the file loses its slots
  // behind the store's back.
  while (write_oldest_dirty_tile()) {
  }
  std::filesystem::resize_file(only_file(folder_files(), folder_), scratch_slot_bytes);

  read_pixel_row(&grid, 0, 0, 120, row.data());
  for (int i = 0; i < 120; ++i) ASSERT_EQ(row[i], 0u);
  EXPECT_TRUE(tile_io_error_pending);
  tile_io_error_pending = false;
  free_tile_grid(&grid);
}

TEST_F(TilePagingTest, TheScratchFileNeverReplacesAFileOfTheSameName) {
  const std::filesystem::path users = folder_ / "Tarnwick Scratch";
  std::ofstream(users) << "the user's own file";
  ASSERT_TRUE(grow_tile_scratch_file(0));
  std::vector<std::string> names = folder_files();
  ASSERT_EQ(names.size(), 2u);
  const std::filesystem::path scratch = folder_ / (names[0] == "Tarnwick Scratch" ? names[1] : names[0]);
  EXPECT_EQ(scratch.filename(), "Tarnwick Scratch 2");
  EXPECT_EQ(std::filesystem::file_size(scratch), uintmax_t(scratch_slot_bytes));  // slot 0 only

  // Slots run out: the file grows by eleven slots.
  tile_slot slot = {nullptr, tile_no_copy};
  ASSERT_TRUE(alloc_scratch_slot(&slot));
  EXPECT_EQ(slot.position, tile_no_copy | uint32_t(scratch_slot_bytes));
  EXPECT_EQ(std::filesystem::file_size(scratch), uintmax_t(12) * scratch_slot_bytes);

  close_tile_scratch_file();
  EXPECT_FALSE(std::filesystem::exists(scratch));
  std::ifstream kept(users);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "the user's own file");
}

TEST_F(TilePagingTest, WriteBackTakesTheOldestDirtyTile) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, 4 * 120, 120, tiles_cleared));
  EXPECT_FALSE(write_oldest_dirty_tile());  // no paging
  ASSERT_TRUE(virtualize_tiles(&grid));
  uint32_t pixel = 7;
  write_pixel_row(&grid, 0, 360, 1, &pixel);
  write_pixel_row(&grid, 0, 120, 1, &pixel);
  ASSERT_TRUE(write_oldest_dirty_tile());
  EXPECT_FALSE(grid_slot(&grid, 3, 0)->position & tile_no_copy);
  EXPECT_FALSE(tile_of(grid_slot(&grid, 3, 0)->buffer)->flags & tile_dirty);
  EXPECT_TRUE(tile_of(grid_slot(&grid, 1, 0)->buffer)->flags & tile_dirty);

  // A grid with fewer tiles than the pool has buffers is left to the idle write-back.
  write_dirty_tiles(&grid);
  EXPECT_TRUE(tile_of(grid_slot(&grid, 1, 0)->buffer)->flags & tile_dirty);
  ASSERT_TRUE(write_oldest_dirty_tile());
  EXPECT_FALSE(write_oldest_dirty_tile());
  free_tile_grid(&grid);
}

TEST_F(TilePagingTest, ALargeGridsDirtyTilesAreWrittenTogether) {
  tile_grid grid;
  ASSERT_TRUE(make_tile_grid(&grid, nullptr, wide, high, tiles_cleared));
  std::vector<uint32_t> row(wide, 3);
  for (int16_t y = 0; y < high; y += 60) write_pixel_row(&grid, y, 0, wide, row.data());
  write_dirty_tiles(&grid);
  EXPECT_FALSE(write_oldest_dirty_tile());
  free_tile_grid(&grid);
}

}  // namespace
