/*
 * capture_gradation builds a captured-form gradation from the colours along one edge of a document
 * rectangle. It takes the left column of a tall rectangle and the top row of a wide one. The
 * result is a 32-byte header followed by 4 bytes per colour. kind and angle are copied from the
 * current record, and the current record is not replaced.
 */
#include <vector>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/gradations/grad_library.h"
#include "materials/gradations/gradation.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/memory.h"

namespace {

// A 60 x 50 document whose pixel (x, y) is 0x01000000 + y << 8 + x.
class GradCapture : public TileStoreTest {
 protected:
  void SetUp() override {
    TileStoreTest::SetUp();
    document_ = new_image(60, 50, nullptr);
    ASSERT_NE(document_, nullptr);
    std::vector<uint32_t> row(50);
    // 60 rows of 50 pixels, each pixel 0x01000000 | y << 8 | x, so a captured colour names its own
    // row and column.
    for (int16_t y = 0; y < 60; ++y) {
      for (int x = 0; x < 50; ++x) row[size_t(x)] = 0x01000000u | uint32_t(y) << 8 | uint32_t(x);
      write_pixel_row(&document_->image_grid, y, 0, 50, row.data());
    }
  }
  void TearDown() override {
    dispose_image_record(document_);
    TileStoreTest::TearDown();
  }
  image_record* document_ = nullptr;
};

TEST_F(GradCapture, TallRectangleGivesItsLeftColumn) {
  // Rect {5,3,45,13} is top 5, left 3, bottom 45, right 13: column 3, rows 5 to 44. The last
  // colour is 0x01002C03 (44 is 0x2C), and the size is 32 + 160 bytes.
  Handle g = capture_gradation(document_, {5, 3, 45, 13});  // 10 wide, 40 high
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(gradation_of(g)->form, grad_captured);
  ASSERT_EQ(gradation_of(g)->color_count, 40);
  EXPECT_EQ(GetHandleSize(g), 32 + 4 * 40);
  EXPECT_EQ(gradation_colors(g)[0], 0x01000503u);
  EXPECT_EQ(gradation_colors(g)[39], 0x01002C03u);
  DisposeHandle(g);
}

TEST_F(GradCapture, WideRectangleGivesItsTopRowAndKeepsTheGeometry) {
  Handle previous = NewHandleClear(40);
  gradation_of(previous)->form = 1;
  gradation_of(previous)->color_count = -1;
  gradation_of(previous)->kind = 2;
  gradation_of(previous)->angle = 777;
  current_gradation.record = previous;
  // Rows 7 to 8 and columns 0 to 19 make a wide rectangle, so row 7 is taken and the last colour
  // is column 19: 0x01000713.
  Handle g = capture_gradation(document_, {7, 0, 9, 20});
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(gradation_of(g)->color_count, 20);
  EXPECT_EQ(gradation_colors(g)[19], 0x01000713u);
  EXPECT_EQ(gradation_of(g)->kind, 2);
  EXPECT_EQ(gradation_of(g)->angle, 777);
  EXPECT_EQ(current_gradation.record, previous);  // the caller makes it current
  DisposeHandle(g);
  DisposeHandle(previous);
  current_gradation = {};
}

TEST_F(GradCapture, EmptyRectangleCapturesNothing) {
  // A zero-height rectangle gives no handle.
  EXPECT_EQ(capture_gradation(document_, {5, 5, 5, 9}), nullptr);
}

}  // namespace
