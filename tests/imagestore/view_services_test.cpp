// Services beside the view: wrapped pixel reads, margin padding and the shown image area.
#include <gtest/gtest.h>

#include <vector>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_services.h"
#include "tests/imagestore/tiles_fixture.h"

namespace {

// Fixture that adds an image builder to TileStoreTest; every image it returns must be released
// with dispose_image_record.
class ViewServicesTest : public TileStoreTest {
 protected:
  // Fills a new image, one row at a time, so that the pixel at (x, y) equals pattern_pixel(x, y);
  // tests can then check any read by recomputing the pattern at the coordinates they expect it to
  // come from.
  image_record* patterned(int16_t height, int16_t width) {
    image_record* image = new_image(height, width, nullptr);
    std::vector<uint32_t> row(width);
    for (int16_t y = 0; y < height; ++y) {
      for (int16_t x = 0; x < width; ++x) row[x] = pattern_pixel(x, y);
      write_pixel_row(&image->image_grid, y, 0, width, row.data());
    }
    return image;
  }
};

TEST_F(ViewServicesTest, WrappedPixels) {
  image_record* image = patterned(100, 100);
  // For each case: the image's wrap settings (on, kind, offset), the point asked for, and the
  // point whose pattern value the read must return.
  struct wrap_case {
    uint8_t on;
    int16_t kind, offset, x, y, read_x, read_y;
  };
  // With wrapping off, points outside the 100 x 100 image read the nearest edge pixel: (-1, -1)
  // reads (0, 0) and (150, 120) reads (99, 99). Kind 1 wraps both axes, so (-1, -1) reads (99,
  // 99). Kind 2 wraps y and shifts x by the offset: (5, 130) reads (15, 30), and (5, -1) reads
  // (95, 99) because 5 - 10 wraps to 95. Kind 3 does the same with the axes swapped.
  const wrap_case cases[] = {
      {0, 0, 0, -1, -1, 0, 0},      {0, 0, 0, 150, 120, 99, 99}, {1, 1, 0, -1, -1, 99, 99},
      {1, 2, 10, 5, 130, 15, 30},   {1, 2, 10, 5, -1, 95, 99},   {1, 3, 10, 130, 5, 30, 15},
  };
  // All three wrap fields are set on every pass, so no case inherits settings from the case before
  // it.
  for (const wrap_case& c : cases) {
    image->wrap_on = c.on;
    image->wrap_kind = c.kind;
    image->wrap_offset = c.offset;
    EXPECT_EQ(get_pixel_wrapped(image, c.x, c.y), pattern_pixel(c.read_x, c.read_y)) << c.x << "," << c.y;
  }
  dispose_image_record(image);
}

// The wet grid is made with no tiles stored. With sample_second_grid set, the read comes from that
// grid rather than the patterned one, and an unstored tile reads as all ones.
TEST_F(ViewServicesTest, TheWetLayerReadsAllBitsWhereNothingIsStored) {
  image_record* image = patterned(100, 100);
  ASSERT_TRUE(make_tile_grid(&image->wet_grid, image, 100, 100, tiles_none));
  sample_second_grid = 1;
  EXPECT_EQ(get_pixel_wrapped(image, 10, 10), 0xFFFFFFFFu);
  // sample_second_grid is global; it is cleared here so later tests read the image grid again.
  sample_second_grid = 0;
  dispose_image_record(image);
}

// The image is 130 wide and 100 tall, yet columns up to 239 and row 100 are read after padding.
// Every pixel beyond the image takes the window background with an opaque top byte, while the last
// real column keeps its pattern.
TEST_F(ViewServicesTest, MarginsTakeTheOpaqueWindowBackground) {
  window_background_colour = 0x123456;
  image_record* image = patterned(100, 130);
  pad_tile_margins(image);
  std::vector<uint32_t> row(240);
  read_pixel_row(&image->image_grid, 50, 0, 240, row.data());
  EXPECT_EQ(row[129], pattern_pixel(129, 50));
  EXPECT_EQ(row[130], 0xFF123456u);
  EXPECT_EQ(row[239], 0xFF123456u);
  read_pixel_row(&image->image_grid, 100, 0, 240, row.data());
  EXPECT_EQ(row[0], 0xFF123456u);
  dispose_image_record(image);

  // An image that already measures 240 x 240 gets no margin, so its last pixel keeps its pattern
  // value.
  image_record* exact = patterned(240, 240);
  pad_tile_margins(exact);  // nothing beyond the image
  EXPECT_EQ(get_pixel_wrapped(exact, 239, 239), pattern_pixel(239, 239));
  dispose_image_record(exact);
  // view_hooks is global; it is reset to an empty view_neighbours so later tests start with no
  // hooks.
  view_hooks = view_neighbours{};
}

// At zoom 0, the window centre (150, 100) and image centre (100, 50) put window = image + (50,
// 50). Each edge of the visible rectangle therefore moves back by 50: {60, 55, 120, 245} becomes
// {10, 5, 70, 195}.
TEST_F(ViewServicesTest, VisibleImageBoundsAtZoomZero) {
  image_record image = {};
  image.width = 200;
  image.height = 100;
  image.window_center[0] = 150 * 65536;
  image.window_center[1] = 100 * 65536;
  image.image_center[0] = 100 * 65536;
  image.image_center[1] = 50 * 65536;
  image.visible_image_rect = Rect{60, 55, 120, 245};
  Rect bounds;
  visible_image_bounds(&image, &bounds);
  EXPECT_EQ(bounds, (Rect{10, 5, 70, 195}));
}

}  // namespace
