// The area filter engine: the kernels' shapes, edge rows, the averages against a plain sum
// over the kernel, uniform areas, the mask byte, and memory running short after the undo save.
#include "effects/area_filter.h"

#include <vector>

#include "effects/area_filter_commands.h"
#include "imagestore/colour_forms.h"
#include "tests/effects/effects_fixture.h"
#include "toolbox/memory.h"

namespace {

class AreaFilterTest : public EffectsTest {
 protected:
  // make_flat_document takes height then width, so y runs over image->height and each row is
  // written whole.
  void fill(image_record* image, uint32_t (*value)(int x, int y)) {
    std::vector<uint32_t> row(size_t(image->width));
    for (int16_t y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) row[size_t(x)] = value(x, y);
      write_pixel_row(&image->image_grid, y, 0, image->width, row.data());
    }
  }
  // The mean of each colour byte over the kernel at every pixel, with the image's edge pixels
  // repeated beyond it.
  static std::vector<uint32_t> reference_average(image_record* image, const kernel_shape& shape) {
    // Each output pixel keeps the mask byte of the centre pixel, and each colour byte is the sum
    // over the kernel divided by pixel_count, rounded to nearest: with 5 pixels summing to 7, (7 +
    // 2) / 5 = 1.
    const std::vector<uint32_t> in = all_pixels(image);
    const int w = image->width, h = image->height;
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t sums[3] = {0, 0, 0};
        for (int i = 0; i < shape.row_count; ++i)
          for (int dx = shape.first[i]; dx <= shape.last[i]; ++dx) {
            // Clamping both coordinates repeats the edge row and column beyond the image, the same
            // rule read_clamped_row follows.
            const int sy = std::clamp(y + shape.first_row + i, 0, h - 1), sx = std::clamp(x + dx, 0, w - 1);
            const uint32_t p = in[size_t(sy * w + sx)];
            sums[0] += (p >> 16) & 0xFF;
            sums[1] += (p >> 8) & 0xFF;
            sums[2] += p & 0xFF;
          }
        const uint32_t total = uint32_t(shape.pixel_count), half = total / 2;
        out.push_back((in[size_t(y * w + x)] & 0xFF000000) | ((sums[0] + half) / total) << 16 |
                      ((sums[1] + half) / total) << 8 | (sums[2] + half) / total);
      }
    return out;
  }
};

// Expected shape: first row offset, row count, pixel count (checked only when above 0) and the
// span of the centre row.
struct shape_case {
  float radius, angle, ratio;
  int16_t first_row, rows;
  int32_t pixels;
  int16_t centre_first, centre_last;
};

TEST(KernelShape, CirclesAndTheHorizontalStreak) {
  // Radius 3 gives 7 rows from -3 with 33 pixels; radius 100 is checked only for rows and centre
  // span; ratio 0.1 squeezes radius 10 into 3 rows whose centre row still reaches -10 to 10.
  const shape_case cases[] = {
      {3.0f, 0, 1, -3, 7, 33, -3, 3},
      {1.0f, 0, 1, -1, 3, 5, -1, 1},
      {1.99f, 0, 1, -1, 3, 12, -2, 1},  // R is 1; a half-width that is not whole leans left
      {100.0f, 0, 1, -100, 201, -1, -100, 100},
      {10.0f, 0, 0.1f, -1, 3, 23, -10, 10},
  };
  for (const shape_case& c : cases) {
    kernel_shape shape;
    build_kernel_shape(c.radius, c.angle, c.ratio, &shape);
    EXPECT_EQ(shape.first_row, c.first_row) << c.radius;
    EXPECT_EQ(shape.row_count, c.rows) << c.radius;
    if (c.pixels > 0) {
      EXPECT_EQ(shape.pixel_count, c.pixels) << c.radius;
    }
    // Row i of the shape lies at offset first_row + i, so the centre row's index is -first_row,
    // e.g. 3 for the radius 3 circle.
    const int16_t centre = int16_t(-shape.first_row);
    EXPECT_EQ(shape.first[centre], c.centre_first) << c.radius;
    EXPECT_EQ(shape.last[centre], c.centre_last) << c.radius;
  }
  kernel_shape circle;
  build_kernel_shape(3.0f, 0, 1, &circle);
  for (int16_t i : {0, 6}) EXPECT_EQ(circle.first[i], 0);
  for (int16_t i : {1, 2, 4, 5}) {
    EXPECT_EQ(circle.first[i], -3);
    EXPECT_EQ(circle.last[i], 2);
  }
  // Turned a quarter, the streak stands upright.
  kernel_shape upright;
  // The angle is a quarter turn in radians, so the streak becomes 21 rows, each at most 3 pixels
  // wide.
  build_kernel_shape(10.0f, 1.5707964f, 0.1f, &upright);
  EXPECT_EQ(upright.row_count, 21);
  for (int16_t i = 0; i < upright.row_count; ++i) EXPECT_LE(upright.last[i] - upright.first[i], 2);
}

TEST_F(AreaFilterTest, ClampedRowsRepeatTheEdgePixels) {
  image_record* document = make_flat_document(4, 5);
  fill(document, [](int x, int y) { return uint32_t(y * 16 + x); });
  std::vector<uint32_t> row(9);
  // Pixels hold y * 16 + x in a 4-row, 5-column image: row -3 clamps to row 0, and x from -2 to 6
  // clamps to 0..4, giving 0 0 0 1 2 3 4 4 4; row 9 and x 7 clamp to 3 * 16 + 4 = 52.
  read_clamped_row(document, -3, -2, 9, row.data());
  EXPECT_EQ(row, (std::vector<uint32_t>{0, 0, 0, 1, 2, 3, 4, 4, 4}));
  read_clamped_row(document, 9, 7, 3, row.data());
  EXPECT_EQ(std::vector<uint32_t>(row.begin(), row.begin() + 3), (std::vector<uint32_t>{52, 52, 52}));
  read_clamped_row(document, 1, -6, 3, row.data());
  EXPECT_EQ(std::vector<uint32_t>(row.begin(), row.begin() + 3), (std::vector<uint32_t>{16, 16, 16}));
}

TEST_F(AreaFilterTest, AveragesMatchASumOverTheKernel) {
  image_record* document = make_flat_document(23, 31);
  fill(document, [](int x, int y) { return uint32_t(((x * 37 + y * 11) % 7) * 0x00241B31u) | uint32_t(x) << 24; });
  struct run {
    area_filter_mode mode;
    float radius, angle, ratio;
  };
  for (const run& r : {run{area_average, 3.0f, 0, 1}, run{area_average, 7.5f, 0, 1}, run{area_elliptic, 9.0f, 0.7f, 0.3f}}) {
    // The filter writes in place, so the pattern is refilled before each run; x in the top byte
    // checks that the centre's mask byte is kept.
    fill(document, [](int x, int y) { return uint32_t(((x * 37 + y * 11) % 7) * 0x00241B31u) | uint32_t(x) << 24; });
    kernel_shape shape;
    // The expected shape is a circle for area_average, so this match holds only if run_area_filter
    // ignores angle and ratio in that mode.
    build_kernel_shape(r.radius, r.mode == area_elliptic ? r.angle : 0.0f, r.mode == area_elliptic ? r.ratio : 1.0f,
                       &shape);
    const std::vector<uint32_t> expected = reference_average(document, shape);
    ASSERT_TRUE(run_area_filter(r.mode, document, {0, 0, 23, 31}, r.radius, r.angle, r.ratio, false, false));
    EXPECT_EQ(all_pixels(document), expected) << r.radius;
  }
}

TEST_F(AreaFilterTest, UniformAreasStayAndHighPassGivesMidLightness) {
  image_record* document = make_flat_document(12, 14);
  const uint32_t colour = 0x5A3C78B4;
  fill(document, [](int, int) { return 0x5A3C78B4u; });
  const Rect whole = {0, 0, 12, 14};
  for (area_filter_mode mode : {area_average, area_elliptic}) {
    ASSERT_TRUE(run_area_filter(mode, document, whole, 4.0f, 0.4f, 0.5f, false, false));
    for (uint32_t p : all_pixels(document)) ASSERT_EQ(p, colour) << mode;
  }
  // High pass of a flat colour leaves no detail, so each pixel's lightness, bits 8 to 15 of
  // rgb_to_hls, is the middle value 128.
  ASSERT_TRUE(run_area_filter(area_high_pass, document, whole, 4.0f, 0, 0, false, false));
  for (uint32_t p : all_pixels(document)) {
    EXPECT_EQ(p >> 24, colour >> 24);  // the mask byte stays
    EXPECT_EQ((rgb_to_hls(p) >> 8) & 0xFF, 128u);
  }
}

TEST_F(AreaFilterTest, SharpenPushesLightnessAwayFromTheMeanOnlyInsideTheArea) {
  image_record* document = make_flat_document(10, 20);
  // Columns 0 to 9 are dark and 10 to 19 light; the area covers rows 2 to 7 and columns 4 to 15,
  // so it spans the edge between columns 9 and 10.
  fill(document, [](int x, int) { return x < 10 ? 0x00606060u : 0x00A0A0A0u; });
  ASSERT_TRUE(run_area_filter(area_sharpen, document, {2, 4, 8, 16}, 2.0f, 1.0f, 1.0f, false, false));
  auto lightness = [&](int16_t x, int16_t y) { return int((rgb_to_hls(pixel(document, x, y)) >> 8) & 0xFF); };
  const int dark = lightness(0, 0), light = lightness(19, 0);
  EXPECT_LT(lightness(9, 5), dark);   // the dark side of the edge darker
  EXPECT_GT(lightness(10, 5), light);  // the light side lighter
  EXPECT_EQ(lightness(9, 1), dark);    // above the area: untouched
  EXPECT_EQ(lightness(5, 5), dark);    // far from the edge: unchanged
}

TEST_F(AreaFilterTest, AMaskEditingTargetAveragesItsMaskAndKeepsItsColours) {
  image_record* document = make_flat_document(8, 8);
  // The mask is 0 in columns 0 to 3 and 255 from column 4; the colour is y * 8 + x, and the test
  // checks it survives.
  fill(document, [](int x, int y) { return (x < 4 ? 0u : 0xFF000000u) | uint32_t(y * 8 + x); });
  document->mask_editing = 1;
  ASSERT_TRUE(run_area_filter(area_average, document, {0, 0, 8, 8}, 1.0f, 0, 0, false, false));
  for (int16_t y = 0; y < 8; ++y)
    for (int16_t x = 0; x < 8; ++x) EXPECT_EQ(pixel(document, x, y) & 0xFFFFFF, uint32_t(y * 8 + x));
  // At (3, 3), only the right neighbour (4, 3) of the five-pixel kernel is 255, giving 255 / 5 =
  // 51; at (4, 3) four of five are 255, giving 1020 / 5 = 204.
  EXPECT_EQ(pixel(document, 3, 3) >> 24, 51u);   // one of the five kernel pixels is 255
  EXPECT_EQ(pixel(document, 4, 3) >> 24, 204u);
  EXPECT_EQ(pixel(document, 0, 3) >> 24, 0u);
}

TEST_F(AreaFilterTest, ShortOfMemoryAfterTheUndoSaveDropsTheRecord) {
  // The undo save comes first, so running short afterwards must remove that record rather than
  // leave one with no change behind it.
  start_pool(minimum_tile_buffers);  // so few tile buffers that the tile store cannot make room
  image_record* document = make_flat_document(16, 16);
  const std::vector<uint32_t> before = all_pixels(document);
  save_rect_for_undo(document, {0, 0, 16, 16}, 21);
  ASSERT_EQ(undo_count(document), 1);
  const Size saved = heap_budget();
  // Only 1000 bytes are left above current use, too few for a radius 100 kernel, so the filter
  // fails after the undo save.
  heap_budget_set(heap_bytes_in_use() + 1000);
  const bool done = run_area_filter(area_average, document, {0, 0, 16, 16}, 100.0f, 0, 0, false, false);
  heap_budget_set(saved);
  EXPECT_FALSE(done);
  // Message 11 is shown once, the record saved above is gone, and the pixels are as before.
  EXPECT_EQ(messages_shown, (std::vector<int16_t>{11}));
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(all_pixels(document), before);
}

}  // namespace
