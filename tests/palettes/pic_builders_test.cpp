// Pics made from an image, its mask, the clone source and the current paper.
#include "brush/clone_source.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/paper.h"
#include "tests/palettes/palettes_fixture.h"

namespace {

class PicBuilders : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    // Both globals are saved because the tests replace current_paper and point clone_source_image
    // at image_.
    saved_paper_ = current_paper;
    saved_clone_ = clone_source_image;
  }
  void TearDown() override {
    // Only a grain made by use_paper is disposed; the saved grain is restored untouched.
    if (current_paper.grain != saved_paper_.grain) DisposeHandle(current_paper.grain);
    current_paper = saved_paper_;
    clone_source_image = saved_clone_;
    // Freed after clone_source_image is restored, so the global no longer points at it.
    if (image_) dispose_image_record(image_);
    PaletteTest::TearDown();
  }
  // A paper of one row: grain 0, 255, 64, each row repeated to the stride.
  void use_paper() {
    current_paper.width = 3;
    current_paper.height = 2;
    current_paper.stride = grain_stride(3);
    current_paper.origin_v = current_paper.origin_h = 0;
    current_paper.grain = NewHandleClear(2 * current_paper.stride);
    // Every byte up to the stride is filled, padding included; column k % 3 == 2 is 64 + r, so row
    // 0 reads 0, 255, 64 and row 1 reads 0, 255, 65.
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t k = 0; k < current_paper.stride; ++k)
        (*current_paper.grain)[r * current_paper.stride + k] = char(uint8_t(k % 3 == 0 ? 0 : k % 3 == 1 ? 255 : 64 + r));
  }
  image_record* image_ = nullptr;
  current_paper_record saved_paper_{};
  image_record* saved_clone_ = nullptr;
};

TEST_F(PicBuilders, ImagePixelsAndMaskBytes) {
  image_ = new_image(2, 3, nullptr);
  ASSERT_NE(image_, nullptr);
  const uint32_t rows[2][3] = {{0x10FF0000, 0x2000FF00, 0x300000FF}, {0x40010203, 0x50040506, 0x60070809}};
  for (int16_t y = 0; y < 2; ++y) write_pixel_row(&image_->image_grid, y, 0, 3, rows[y]);
  // The pic keeps the image's 2 rows and 3 columns, so at(pixels, 1, 2) is the last pixel written,
  // 0x60070809.
  Handle pixels = keep(image_to_pic(image_));
  // One mask byte per pixel in row order: index 4 is row 1, column 1, whose top byte is 0x50.
  Handle mask = keep(image_mask_to_pic8(image_));
  ASSERT_NE(pixels, nullptr);
  ASSERT_NE(mask, nullptr);
  Rect r;
  get_pic_rect(pixels, &r);
  EXPECT_EQ(r.bottom, 2);
  EXPECT_EQ(r.right, 3);
  EXPECT_EQ(at(pixels, 1, 2), 0x60070809u);
  EXPECT_EQ(pic8_pixels(mask)[4], 0x50);
  EXPECT_EQ(clone_source_to_pic(), nullptr);
  clone_source_image = image_;
  Handle clone = keep(clone_source_to_pic());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(at(clone, 0, 1), 0x2000FF00u);
}

TEST_F(PicBuilders, PaperGrainAndItsColours) {
  use_paper();
  Handle grain = keep(paper_to_pic8());
  ASSERT_NE(grain, nullptr);
  // 2 rows of 3 grain bytes after the 8 bytes, so index 5 is row 1, column 2, holding 65.
  EXPECT_EQ(GetHandleSize(grain), 8 + 6);
  EXPECT_EQ(pic8_pixels(grain)[1], 255);
  EXPECT_EQ(pic8_pixels(grain)[5], 65);
  // Grain 0 takes the first colour and grain 255 the second, so (1, 1) is near white.
  Handle colours = keep(paper_to_color_pic(0x00000000, 0x00FFFFFF));
  ASSERT_NE(colours, nullptr);
  EXPECT_EQ(at(colours, 0, 0), 0u);  // grain 0: the first colour
  const uint32_t white = at(colours, 1, 1);
  for (int shift = 0; shift < 24; shift += 8) EXPECT_GE((white >> shift) & 0xFF, 254u);  // within a step
  EXPECT_EQ(white >> 24, 0u);
}

}  // namespace
