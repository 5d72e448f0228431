// Pixel runs over tile borders, tiles that were never made, and the small pixel-block helpers.
#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

class PixelRunTest : public TileStoreTest {
 protected:
  void SetUp() override {
    TileStoreTest::SetUp();
    // The grid is 360 pixels wide and 240 high, which makes 3 columns by 2 rows of 120-pixel
    // tiles. No tile buffer exists until a write needs one.
    ASSERT_TRUE(make_tile_grid(&grid_, nullptr, 3 * 120, 2 * 120, tiles_none));
  }
  void TearDown() override {
    free_tile_grid(&grid_);
    TileStoreTest::TearDown();
  }
  // Pool buffers minus free ones gives the tile buffers now held. The tests use it to count the
  // tiles a run created.
  int32_t buffers_in_use() const { return tile_pool_state().buffer_count - tile_pool_state().free_buffers; }
  tile_grid grid_;
};

TEST_F(PixelRunTest, RunsAreCutAtTileBorders) {
  const struct {
    int16_t x, count;
    int32_t tiles;
  } cases[] = {{119, 1, 1}, {119, 2, 2}, {0, 240, 2}, {100, 260, 3}, {0, 360, 3}};
  for (const auto& c : cases) {
    // Each case starts with no tiles held, so the buffer count reflects only this run.
    release_grid_tiles(&grid_);
    std::vector<uint32_t> row(size_t(c.count));
    for (int16_t i = 0; i < c.count; ++i) row[i] = pattern_pixel(c.x + i, 130);
    write_pixel_row(&grid_, 130, c.x, c.count, row.data());
    EXPECT_EQ(buffers_in_use(), c.tiles) << c.x << "+" << c.count;

    std::vector<uint32_t> back(size_t(c.count));
    read_pixel_row(&grid_, 130, c.x, c.count, back.data());
    EXPECT_EQ(back, row) << c.x << "+" << c.count;
    // Each pixel sits at row (y mod 120) x 120 + (x mod 120) of its tile.
    const int16_t last = int16_t(c.x + c.count - 1);
    // Row 130 is local row 10 of tile row 1. For the run ending at 359, that is column 2 at offset
    // 10*120 + 119.
    EXPECT_EQ(tile_of(grid_slot(&grid_, last / 120, 1)->buffer)->pixels[10 * 120 + last % 120], row.back());
  }
}

TEST_F(PixelRunTest, ATileNeverMadeReadsAsZeroWithoutABuffer) {
  std::vector<uint32_t> row(360, 0xDEAD'BEEF);
  // Reading tiles that were never made gives zeros and allocates nothing.
  read_pixel_row(&grid_, 0, 0, 360, row.data());
  for (uint32_t p : row) ASSERT_EQ(p, 0u);
  EXPECT_EQ(buffers_in_use(), 0);

  uint32_t one = 0x0102'0304;
  // x 200 lies in tile column 1 at local x 80, so only that tile gets a buffer and the rest of the
  // read stays zero.
  write_pixel_row(&grid_, 3, 200, 1, &one);
  EXPECT_EQ(buffers_in_use(), 1);
  read_pixel_row(&grid_, 3, 120, 120, row.data());
  for (int i = 0; i < 120; ++i) ASSERT_EQ(row[i], i == 80 ? one : 0u);
}

TEST_F(PixelRunTest, ColumnsRunDownAcrossTileRows) {
  std::vector<uint32_t> column(240);
  for (int16_t y = 0; y < 240; ++y) column[y] = pattern_pixel(250, y);
  // Column x 250 runs through tile column 2 across both tile rows. The row read at y 199 checks
  // that both paths share the same storage.
  write_pixel_column(&grid_, 0, 250, 240, column.data());
  std::vector<uint32_t> back(240);
  read_pixel_column(&grid_, 0, 250, 240, back.data());
  EXPECT_EQ(back, column);
  uint32_t pixel = 0;
  read_pixel_row(&grid_, 199, 250, 1, &pixel);
  EXPECT_EQ(pixel, column[199]);
}

TEST_F(PixelRunTest, RgbWritesKeepTheTilesMaskByte) {
  uint32_t pixels[2] = {0x7F11'2233, 0x0044'5566};
  write_pixel_row(&grid_, 0, 119, 2, pixels);
  uint32_t colours[2] = {0xFFAA'BBCC, 0x00DD'EEFF};
  // Pixels 119 and 120 fall in different tiles. The RGB write replaces only the low 24 bits, so
  // the mask bytes written before (0x7F and 0x00) stay and the colours' own top bytes are dropped.
  write_pixel_row_rgb(&grid_, 0, 119, 2, colours);
  read_pixel_row(&grid_, 0, 119, 2, pixels);
  EXPECT_EQ(pixels[0], 0x7FAA'BBCCu);
  EXPECT_EQ(pixels[1], 0x00DD'EEFFu);
}

TEST_F(PixelRunTest, RunsOutsideTheGridAreRefused) {
  uint32_t pixels[4] = {1, 2, 3, 4};
  // Each run here leaves the grid: 358+4 passes 360, the column starts at -1, and row 240 is past
  // the last row. None of them allocates.
  write_pixel_row(&grid_, 0, 358, 4, pixels);
  write_pixel_column(&grid_, -1, 0, 2, pixels);
  read_pixel_row(&grid_, 240, 0, 4, pixels);
  // pixels[0] was 1 before, so the refused read still cleared the output.
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(buffers_in_use(), 0);
  EXPECT_TRUE(diagnosed("Tiles: bad argument to load_tile"));
}

TEST_F(PixelRunTest, SavedRowsComeFromTheUndoShadowWhereATileWasSaved) {
  image_record* record = new_image(120, 240, nullptr);
  ASSERT_NE(record, nullptr);
  // The shadow is static because the captureless lambda below must return its address. It is 240
  // wide and 120 high, so it has two tiles.
  static tile_grid shadow;
  ASSERT_TRUE(make_tile_grid(&shadow, record, 240, 120, tiles_none));
  shadow.sparse = 1;
  std::vector<uint32_t> live(240, 0x22), saved(120, 0x11);
  write_pixel_row(&record->image_grid, 4, 0, 240, live.data());
  write_pixel_row(&shadow, 4, 0, 120, saved.data());
  // With tile_no_copy cleared on slot (0,0), only pixels 0 to 119 come from the shadow (0x11).
  // Pixels from 120 on come from the live image (0x22).
  grid_slot(&shadow, 0, 0)->position &= ~tile_no_copy;  // tile 0 was saved
  pixel_neighbours.newest_undo_shadow = [](image_record*, bool* covers_wet) {
    *covers_wet = false;
    return &shadow;
  };
  std::vector<uint32_t> row(240);
  read_saved_pixel_row(record, 4, 0, 240, row.data());
  EXPECT_EQ(row[119], 0x11u);
  EXPECT_EQ(row[120], 0x22u);
  // The hooks are reset before the shadow is freed, so later tests never reach the lambda.
  pixel_neighbours = pixel_run_neighbours{};
  free_tile_grid(&shadow);
  dispose_image_record(record);
}

TEST_F(PixelRunTest, MaskRowsSaveEachTileBeforeItChanges) {
  // The vector is static for the captureless hook, so it has to be cleared at the start of each
  // run.
  static std::vector<int16_t> saved_columns;
  saved_columns.clear();
  pixel_neighbours.save_mask_tile_for_undo = [](image_record*, int16_t column, int16_t, bool) {
    saved_columns.push_back(column);
  };
  std::vector<uint32_t> row(200, 9);
  // Pixels 100 to 299 cover tile columns 0, 1 and 2, and each column's tile is saved once, in
  // order, before it is written.
  write_mask_row_saving_undo(&grid_, 0, 100, 200, row.data());
  EXPECT_EQ(saved_columns, (std::vector<int16_t>{0, 1, 2}));
  pixel_neighbours = pixel_run_neighbours{};
}

// Every zoom step, with and without the upcoming tile fetched on the way: the same pixels as
// picking every step-th pixel of every step-th row.
TEST(PixelBlocks, SubsampleMatchesPlainPickingAtEveryStep) {
  // The fixed seed makes the random tile the same on every run.
  std::mt19937 random(85);
  std::vector<uint32_t> tile(tile_pixel_count), upcoming(tile_pixel_count);
  for (uint32_t& p : tile) p = uint32_t(random());
  for (const int16_t step : {2, 3, 4, 5, 6, 8, 10, 12}) {
    // Output is side by side pixels. For example, tile_side 120 at step 8 gives 15 by 15.
    const int32_t side = tile_side / step;
    std::vector<uint32_t> plain;
    for (int32_t row = 0; row < side; ++row)
      for (int32_t column = 0; column < side; ++column)
        plain.push_back(tile[size_t(row * step * tile_side + column * step)]);
    const uint32_t* const upcoming_tiles[] = {nullptr, upcoming.data()};
    for (const uint32_t* next : upcoming_tiles) {
      // One extra slot past side*side holds a sentinel, which catches any write beyond the block.
      std::vector<uint32_t> out(size_t(side) * side + 1, 0xDEADBEEF);
      // The second pass gives an upcoming tile, and the output must not depend on it.
      subsample_tile(tile.data(), out.data(), step, next);
      EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin())) << "step " << step;
      EXPECT_EQ(out.back(), 0xDEADBEEFu) << "step " << step << " wrote past its pixels";
    }
  }
}

TEST(PixelBlocks, SubsampleCopyAndFill) {
  std::vector<uint32_t> tile(tile_pixel_count);
  std::iota(tile.begin(), tile.end(), 0u);
  std::vector<uint32_t> out(30 * 30);
  // With iota each pixel equals its own index. At step 4, out[1] is column 4, out[30] is row 4
  // (480), and the last entry is row 116, column 116.
  subsample_tile(tile.data(), out.data(), 4);
  EXPECT_EQ(out[0], 0u);
  EXPECT_EQ(out[1], 4u);
  EXPECT_EQ(out[30], 480u);
  EXPECT_EQ(out.back(), 116u * 120 + 116);

  uint32_t block[6] = {1, 2, 3, 4, 5, 6};
  // The destination is one long past the source. block[4] being 4 shows the overlapping copy reads
  // the old values, giving {1,1,2,3,4,6}.
  copy_longs(block + 1, block, 4);  // overlapping
  EXPECT_EQ(block[4], 4u);
  fill_longs_long(block, 6, 7);
  EXPECT_EQ(block[5], 7u);
}

TEST_F(PixelRunTest, RectangleTileCountsAndMaskBoundsStayInsideTheImage) {
  // The image is 240 high and 360 wide.
  image_record* record = new_image(240, 360, nullptr);
  ASSERT_NE(record, nullptr);
  const Rect inside_one = {0, 0, 100, 100};
  EXPECT_EQ(count_rect_tiles(record, &inside_one), 4);  // one tile touched, counted 2 x 2
  EXPECT_EQ(count_rect_tiles(record, nullptr), 4 * 3);
  record->edit_bounds = Rect{-5, -3, 400, 500};
  // The edit bounds {-5,-3,400,500} are cut to the image, so top and left rise to 0, bottom
  // becomes 240 and right becomes 360.
  clamp_mask_bounds(record);
  EXPECT_EQ(record->edit_bounds, (Rect{0, 0, 240, 360}));
  dispose_image_record(record);
}

}  // namespace
