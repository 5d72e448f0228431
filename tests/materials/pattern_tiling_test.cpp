/*
 * Tests the pattern tiling library: sizing a thumbnail, turning shift fractions into pixels,
 * producing rows of the repeated plane in each mode, summing edge differences, and finding the
 * shift that best joins an image's edges. A numbered thumbnail whose pixel value encodes its own
 * row and column lets every output pixel be checked against a reference computed straight from the
 * mode's definition. The last test builds an image through the tile store fixture with a known
 * offset between its top and bottom rows and expects the search to recover it.
 */
#include "materials/libraries/pattern_tiling.h"

#include <vector>

#include "floaters/floater_records.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

// A thumbnail whose pixel at (row, column) is row x 100 + column.
struct tiling_numbered_thumbnail {
  // The thumbnail below holds pixels.data(), so the vector must not be resized once the
  // constructor has set it.
  std::vector<uint32_t> pixels;
  pattern_thumbnail thumbnail;
  tiling_numbered_thumbnail(int16_t rows, int16_t columns, int16_t mode, int16_t shift) {
    for (int16_t r = 0; r < rows; ++r)
      for (int16_t c = 0; c < columns; ++c) pixels.push_back(uint32_t(r * 100 + c));
    thumbnail = {pixels.data(), rows, columns, mode, shift};
  }
};

// The repeated plane at (v, h) straight from the modes' definitions.
uint32_t tiling_reference(int16_t rows, int16_t columns, int16_t mode, int16_t shift, int32_t v, int32_t h) {
  // Gives a non-negative remainder, which the shifted modes need because h minus the shift can go
  // below zero: wrap(-3, 7) is 4.
  auto wrap = [](int32_t a, int32_t n) { return ((a % n) + n) % n; };
  int32_t row = v % rows, col = h % columns;
  // Each band of rows is pushed right by shift per band. With 5 rows, 7 columns, shift 3, v 13 and
  // h 0, the band is 2 and the column is wrap(-6, 7) = 1.
  if (mode == tiling_brick_rows) col = wrap(h - shift * (v / rows), columns);
  // The same rule turned sideways: each band of columns is pushed down by shift, wrapping within
  // the rows.
  if (mode == tiling_shifted_columns) row = wrap(v - shift * (h / columns), rows);
  return uint32_t(row * 100 + col);
}

// The longer side becomes 48 and the shorter is scaled and rounded: 3 x 48 / 7 = 20.6 gives 21,
// and 1 x 48 / 1000 still gives 1.
TEST(PatternTiling, ThumbnailKeepsTheProportionsWith48OnTheLongerSide) {
  struct {
    int16_t height, width, rows, columns;
  } cases[] = {{50, 100, 24, 48}, {100, 50, 48, 24}, {48, 48, 48, 48}, {1, 1000, 1, 48}, {7, 3, 48, 21}};
  for (const auto& c : cases) {
    int16_t rows = 0, columns = 0;
    pattern_thumbnail_size(c.height, c.width, &rows, &columns);
    EXPECT_EQ(rows, c.rows) << c.height << " x " << c.width;
    EXPECT_EQ(columns, c.columns) << c.height << " x " << c.width;
  }
}

// The fraction is in 65536ths of the side and the result is rounded: 3 x 21845 / 65536 is 0.99998,
// which gives 1.
TEST(PatternTiling, ShiftFractionsBecomePixels) {
  EXPECT_EQ(shift_in_pixels(48, 32768), 24);
  EXPECT_EQ(shift_in_pixels(100, 65536), 100);
  EXPECT_EQ(shift_in_pixels(3, 21845), 1);
  EXPECT_EQ(shift_in_pixels(48, 0), 0);
}

// Every start row, start column and run length is compared with the reference, so runs that cross
// copy boundaries several times are covered, as are shifts larger than a side (7 with 6 rows).
TEST(PatternTiling, RowsOfTheRepeatedPlaneMatchTheModesInEveryRunLength) {
  struct {
    int16_t rows, columns, mode, shift;
  } cases[] = {{5, 7, tiling_rectangular, 0}, {5, 7, tiling_brick_rows, 3}, {5, 7, tiling_shifted_columns, 2},
               {48, 24, tiling_brick_rows, 12}, {4, 4, tiling_shifted_columns, 3}, {6, 3, tiling_shifted_columns, 7}};
  for (const auto& c : cases) {
    tiling_numbered_thumbnail t(c.rows, c.columns, c.mode, c.shift);
    for (int16_t v : {0, 1, 4, 5, 13, 97}) {
      for (int16_t h : {0, 2, 6, 7, 30}) {
        for (int16_t count : {1, 3, 7, 8, 40}) {
          // Filled with all ones, which no reference value can equal, so an entry pattern_row left
          // unwritten fails.
          std::vector<uint32_t> got(size_t(count), 0xFFFFFFFF);
          pattern_row(t.thumbnail, v, h, count, got.data());
          for (int16_t i = 0; i < count; ++i)
            ASSERT_EQ(got[size_t(i)], tiling_reference(c.rows, c.columns, c.mode, c.shift, v, h + i))
                << "mode " << c.mode << " v " << v << " h " << h << " count " << count << " i " << i;
        }
      }
    }
  }
}

TEST(PatternTiling, BrickRowsWithHalfAShiftStartTheSecondRowHalfACopyRight) {
  // 24 rows, 48 columns, and a shift of 24, half a copy.
  tiling_numbered_thumbnail t(24, 48, tiling_brick_rows, shift_in_pixels(48, 32768));
  uint32_t first = 0;
  // Row 24 is the second band, so h 24 maps to wrap(24 - 24, 48) = 0, the first pixel of the
  // thumbnail.
  pattern_row(t.thumbnail, 24, 24, 1, &first);
  EXPECT_EQ(first, 0u);
}

TEST(PatternTiling, AnUnknownModeCopiesNothing) {
  tiling_numbered_thumbnail t(4, 4, 0, 0);
  uint32_t got[3] = {9, 9, 9};
  pattern_row(t.thumbnail, 1, 1, 3, got);
  EXPECT_EQ(got[0], 9u);
}

TEST(PatternTiling, EdgeDifferenceSumsColourDifferencesIgnoringTheMask) {
  const uint32_t a[3] = {0xFF102030, 0x00000000, 0x12FFFFFF};
  const uint32_t b[3] = {0x00000000, 0x00102030, 0x00FFFFFF};
  // The top byte is ignored: the 0xFF and 0x12 in a add nothing. With offset 0 each a[i] meets
  // b[i].
  EXPECT_EQ(edge_difference(a, b, 3, 0), 0x10u + 0x20u + 0x30u + 0x10u + 0x20u + 0x30u + 0u);
  // With offset 1 the expected sum pairs a[i] with b[i + 1], wrapping, so a[0] meets b[1] (equal)
  // and a[2] meets b[0] (0xFF per channel).
  EXPECT_EQ(edge_difference(a, b, 3, 1), 0u + 0xFFu * 3 + 0xFFu * 3);
}

class BestTilingShiftTest : public TileStoreTest {};

TEST_F(BestTilingShiftTest, FindsTheShiftThatJoinsTheEdges) {
  // The bottom row is the top row moved 3 pixels right; the rows between are one grey.
  constexpr int16_t w = 10, h = 6;
  image_record* image = new_floater_record(h, w);
  ASSERT_NE(image, nullptr);
  std::vector<uint32_t> top(w), row(w), bottom(w);
  // The top row is a ramp in the green byte, 20 per column.
  for (int16_t x = 0; x < w; ++x) top[size_t(x)] = uint32_t(x * 20) << 8;
  // Position x + 3, wrapped, receives top[x], so the bottom row is the top row moved three pixels
  // right.
  for (int16_t x = 0; x < w; ++x) bottom[size_t((x + 3) % w)] = top[size_t(x)];
  for (int16_t y = 0; y < h; ++y) {
    for (int16_t x = 0; x < w; ++x) row[size_t(x)] = y == 0 ? top[size_t(x)] : y == h - 1 ? bottom[size_t(x)] : 0x00777777;
    write_pixel_row(&image->image_grid, y, 0, w, row.data());
  }
  // Preset to 9 so the test shows the search writes both outputs.
  int16_t kind = 9, shift = 9;
  ASSERT_TRUE(find_best_tiling_shift(image, Rect{0, 0, h, w}, &kind, &shift));
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(shift, 3);
  release_image_record(&image->header);
}

}  // namespace
