/*
 * Tests that the preview drawers fill a pic handle from the gradation ramp. The fixture builds a
 * two-colour ramp and then overwrites entry i with the value i, so each pixel holds the ramp index
 * it was read from. The pic holds an 8-byte header with rows and cols, followed by 32-bit pixels
 * pre-filled with a marker. A pixel that still holds the marker was not drawn.
 */
#include "materials/gradations/grad_previews.h"

#include <cstring>

#include "tests/materials/gradation_fixture.h"

namespace {

// A pic of rows x cols filled with a marker; entry i of the ramp is i.
class GradPreviews : public GradationState {
 protected:
  void SetUp() override {
    GradationState::SetUp();
    make_current(colors_gradation({0, 1}));
    ASSERT_TRUE(build_grad_ramp());
    // Writing the entries after the build makes every entry equal to its own index, so an expected
    // pixel value is simply the index the drawer chose.
    for (int32_t i = 0; i < grad_ramp_size; ++i) grad_ramp.entries[i] = uint32_t(i);
  }
  void TearDown() override {
    if (pic_ != nullptr) DisposeHandle(pic_);
    GradationState::TearDown();
  }
  void make_pic(int16_t rows, int16_t cols) {
    pic_ = NewHandle(8 + 4 * Size(rows) * cols);
    const int16_t header[4] = {0, 0, rows, cols};
    std::memcpy(*pic_, header, 8);
    std::fill_n(pixels(), size_t(rows) * cols, 0xDEADBEEFu);
    cols_ = cols;
  }
  uint32_t* pixels() { return reinterpret_cast<uint32_t*>(*pic_ + 8); }
  uint32_t at(int row, int col) { return pixels()[row * cols_ + col]; }
  Handle pic_ = nullptr;
  int16_t cols_ = 0;
};

TEST_F(GradPreviews, RadialFromTheCentreToTheCorner) {
  current_gradation.kind = 2;
  make_pic(64, 64);
  draw_grad_preview(pic_);
  EXPECT_EQ(at(32, 32), 0u);
  // The corner of a 64 x 64 radial preview reads about entry 4096, the t = 1 entry of the ramp,
  // within 8.
  EXPECT_NEAR(double(at(0, 0)), 4096, 8);
}

TEST_F(GradPreviews, ThirtyTwoRowsShowTheMiddleBand) {
  current_gradation.kind = 2;
  make_pic(32, 64);
  draw_grad_preview(pic_);
  EXPECT_EQ(at(16, 32), 0u);  // the centre of the square is the band's middle
}

TEST_F(GradPreviews, OtherSizesAndKindsAreLeftAlone) {
  current_gradation.kind = 2;
  make_pic(30, 30);
  draw_grad_preview(pic_);
  EXPECT_EQ(at(0, 0), 0xDEADBEEFu);
  DisposeHandle(pic_);
  current_gradation.kind = 9;
  make_pic(64, 64);
  draw_grad_preview(pic_);
  EXPECT_EQ(at(10, 10), 0xDEADBEEFu);
}

TEST_F(GradPreviews, StripSpreadsTheRampOverItsColumns) {
  make_pic(2, 8);
  draw_grad_strip(pic_);
  EXPECT_EQ(at(0, 0), 0u);
  // Each column gets entry 4096 x column / 8: column 4 gives 2048 and column 7 gives 3584, the
  // same in every row.
  EXPECT_EQ(at(1, 4), 2048u);
  EXPECT_EQ(at(1, 7), 3584u);
}

}  // namespace
