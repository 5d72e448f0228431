// The colour blur: its wrap round the image's edges, the mask bytes alone on an image that edits
// its mask, the area it reports, and widths beyond the 16-bit range.
#include "effects/blur/colour_blur.h"

#include <vector>

#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

class ColourBlurTest : public EffectsTest {
 protected:
  // White with a black stripe down column 0, every mask byte 0x40.
  image_record* striped(int16_t height, int16_t width) {
    // Only column 0 is black, so any blur shows up as a blue byte below 255 in a neighbouring
    // column.
    image_record* document = make_flat_document(height, width);
    std::vector<uint32_t> row(size_t(width), 0x40FF'FFFFu);
    row[0] = 0x4000'0000u;
    for (int16_t y = 0; y < height; ++y) write_pixel_row(&document->image_grid, y, 0, width, row.data());
    return document;
  }
};

TEST_F(ColourBlurTest, WrapBleedsTheLeftEdgeIntoTheRightEdge) {
  for (const bool wrap : {false, true}) {
    image_record* document = striped(6, 12);
    Rect r = {0, 0, 6, 12};
    // A width of 2 << 16 is 2.0 in fixed point. The rectangle comes back as the whole image. Only
    // with wrap does column 11 draw from the black of column 0.
    blur_colors(&r, 2 << 16, wrap, document);
    EXPECT_TRUE(r == (Rect{0, 0, 6, 12}));
    const uint32_t right_edge = pixel(document, 11, 3);
    if (wrap) EXPECT_LT(right_edge & 255, 255u);
    else EXPECT_EQ(right_edge & 255, 255u);
    EXPECT_LT(pixel(document, 1, 3) & 255, 255u) << "the stripe bleeds rightwards either way";
    EXPECT_EQ(pixel(document, 5, 3) & 255, 255u) << "beyond the window";
    EXPECT_EQ(pixel(document, 1, 3) >> 24, 0x40u) << "mask bytes stay";
    dispose_image_record(document);
    document_ = nullptr;
  }
}

TEST_F(ColourBlurTest, OnAnImageThatEditsItsMaskOnlyTheMaskBytesChange) {
  image_record* document = striped(5, 8);
  std::vector<uint32_t> row(8, 0x00FF'FFFFu);
  row[4] = 0xFF00'0000u;
  for (int16_t y = 0; y < 5; ++y) write_pixel_row(&document->image_grid, y, 0, 8, row.data());
  document->mask_editing = 1;
  Rect r = {0, 0, 5, 8};
  // The image edits its mask, so the colours stay white and only the mask bytes blur. With a width
  // of 1, each byte averages three neighbours: column 3 takes (0 + 0 + 255) / 3 = 85, which is
  // 0x55, and so does column 4.
  blur_colors(&r, 1 << 16, false, document);
  EXPECT_EQ(pixel(document, 3, 2), 0x55FF'FFFFu) << "a third of 255 from the neighbour";
  EXPECT_EQ(pixel(document, 4, 2), 0x5500'0000u);
}

TEST_F(ColourBlurTest, AWidthBelowOneChangesNothingButReportsTheGrownArea) {
  image_record* document = striped(10, 10);
  const std::vector<uint32_t> before = all_pixels(document);
  Rect r = {4, 4, 6, 6};
  // A width of half a pixel leaves every pixel alone, and the rectangle comes back as it was
  // given.
  blur_colors(&r, 0x8000, false, document);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_TRUE(r == (Rect{4, 4, 6, 6}));
}

TEST_F(ColourBlurTest, AWidthWhoseReachLeavesTheSixteenBitRangeIsOutOfMemory) {
  image_record* document = striped(10, 10);
  const std::vector<uint32_t> before = all_pixels(document);
  Rect r = {0, 0, 10, 10};
  // This width fails with message 11 before anything is written. The pixels and the rectangle are
  // left unchanged.
  blur_colors(&r, 10000 << 16, true, document);
  EXPECT_EQ(messages_shown, std::vector<int16_t>{11});
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_TRUE(r == (Rect{0, 0, 10, 10}));
}

TEST_F(ColourBlurTest, TheCommandSavesAllItReachesSoThatUndoRestoresIt) {
  headless_dialogs dialogs;
  dialogs.open();
  image_record* document = make_flat_document(16, 16);
  const std::vector<uint32_t> before = all_pixels(document);
  document->header.selected = 1;
  document->header.bounds = {6, 6, 9, 9};
  // The backspaces clear the width field, then 2 is typed and Return accepts. The blur grows from
  // the marquee (rows and columns 6 to 8) by its reach, and pixel (0, 0) lies beyond that reach.
  // Resetting colour_blur afterward keeps the typed width from carrying into other tests.
  headless_dialogs::type_keys("\b\b\b\b\b\b2\r");
  blur_colors_command();
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, colour_blur_undo_name);
  EXPECT_NE(all_pixels(document), before);
  EXPECT_EQ(pixel(document, 0, 0), before[0]) << "beyond the reach";
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
  colour_blur = {};
  dialogs.close();
}

}  // namespace
