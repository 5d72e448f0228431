// The paint bucket's targets and the rectangle fillers it shares with Fill: what is filled, what
// keeps its colour or mask, and the undo step each leaves.
#include <vector>

#include "effects/fill/apply_fill.h"
#include "effects/fill/bucket_tool.h"
#include "effects/fill/fill_command.h"
#include "effects/fill/fill_sources.h"
#include "effects/fill/flood_fill.h"
#include "effects/fill/rect_fillers.h"
#include "materials/current_colours.h"
#include "toolbox/memory.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

constexpr uint32_t red = 0x00FF0000u, grey = 0x00808080u, ink = 0x00102030u;

class BucketFillTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    // The primary colour is global and shared by every test, so it is saved here and put back in
    // TearDown. Red is the colour that every expectation below checks for, and the fill settings
    // and fill mode start at their defaults so that no earlier test leaks into this one.
    kept_primary = current_colors.primary;
    current_colors.primary = red;
    fill_settings = {};
    fill_mode = fill_mode_colour;
    constant_noise();
  }
  void TearDown() override {
    current_colors.primary = kept_primary;
    fill_settings = {};
    fill_mode = fill_mode_colour;
    EffectsTest::TearDown();
  }
  // A grey document with an ink ring (a closed square outline) from (2, 2) to (7, 7).
  image_record* ringed_document() {
    image_record* document = make_flat_document(10, 10);
    for (int16_t y = 0; y < 10; ++y)
      for (int16_t x = 0; x < 10; ++x) {
        const bool ring = (x >= 2 && x <= 7 && (y == 2 || y == 7)) || (y >= 2 && y <= 7 && (x == 2 || x == 7));
        // Each column gets its own top byte, x * 10 (column 7 gets 70), so the checks below can
        // tell whether a fill kept each pixel's mask byte or overwrote it.
        const uint32_t value = (ring ? ink : grey) | uint32_t(x * 10) << 24;
        write_pixel_row(&document->image_grid, y, x, 1, &value);
      }
    return document;
  }
  // A Point holds its vertical coordinate first, so the event's where is {y, x} while the helper
  // takes x first. The helper returns bucket_fill's result as it is.
  static bool click(int16_t x, int16_t y, EventModifiers modifiers = 0) {
    EventRecord event = {};
    event.what = mouseDown;
    event.where = {y, x};
    event.modifiers = modifiers;
    return bucket_fill(&event, current_document);
  }
  uint32_t kept_primary = 0;
};

TEST_F(BucketFillTest, AClickWithoutASelectionFillsTheConnectedColourOnly) {
  image_record* document = ringed_document();
  const std::vector<uint32_t> before = all_pixels(document);
  // The click lands at (4, 4), inside the ring, and bucket_tool_up ends the gesture that the click
  // began.
  ASSERT_TRUE(click(4, 4)) << "the flood follows the drag first";
  bucket_tool_up();
  for (int16_t y = 0; y < 10; ++y)
    for (int16_t x = 0; x < 10; ++x) {
      // Only the grey pixels strictly inside the ring, columns and rows 3 to 6, are reached from
      // (4, 4). The ink ring cuts them off from the grey outside, so the ring and everything
      // beyond it keep their old values.
      const bool inside = x > 2 && x < 7 && y > 2 && y < 7;
      const uint32_t was = before[size_t(y * 10 + x)];
      EXPECT_EQ(pixel(document, x, y), inside ? (red | (was & 0xFF00'0000u)) : was) << x << "," << y;
    }
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, 117);
  // Undoing the single step restores every pixel, mask bytes included.
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(BucketFillTest, ADraggedRectangleOf16PixelsOrMoreLimitsTheFlood) {
  // The click is at (10, 10) and the drag ends at (30, 2). That is 20 down and 8 left, so the
  // rectangle mirrors the drag about the click: top 10 - 20 = -10, bottom 30, left 2, right 18.
  EXPECT_TRUE(dragged_limit_rect({10, 10}, {30, 2}) == (Rect{-10, 2, 30, 18})) << "centred on the click";
  image_record* document = make_flat_document(40, 40);
  struct limit_case {
    Rect dragged;
    Rect limits;
  };
  // A dragged rectangle counts only when both sides are at least 16. The 16-by-40 case keeps its
  // limit, clipped to the 40-by-40 image so its top becomes 0. A side of 15 (20 - 5), or no drag
  // at all, gives the whole image.
  const limit_case cases[] = {
      {{-10, 2, 30, 18}, {0, 2, 30, 18}},  // 16 x 40: clamped to the image
      {{5, 5, 20, 40}, {0, 0, 40, 40}},    // 15 high: no limit
      {{5, 5, 30, 20}, {0, 0, 40, 40}},    // 15 wide: no limit
      {{0, 0, 0, 0}, {0, 0, 40, 40}},      // no drag
  };
  for (const limit_case& c : cases) EXPECT_TRUE(flood_limits(c.dragged, document) == c.limits) << c.dragged.bottom;
  // The flood stays inside the limits it is given.
  fill_state.image = fill_state.document = document;
  // The bottom and right edges are exclusive, so the flood from (10, 10) reaches columns and rows
  // 4 to 23 of the all-white image. Column 24 and column 3 stay white.
  fill_state.limits = {4, 4, 24, 24};
  fill_target = fill_flood;
  const uint32_t white = 0x00FFFFFFu;
  for (int16_t y = 0; y < 40; ++y)
    for (int16_t x = 0; x < 40; ++x) write_pixel_row(&document->image_grid, y, x, 1, &white);
  ASSERT_TRUE(apply_fill(10, 10));
  EXPECT_EQ(pixel(document, 4, 4), red);
  EXPECT_EQ(pixel(document, 23, 23), red);
  EXPECT_EQ(pixel(document, 24, 10), white);
  EXPECT_EQ(pixel(document, 3, 10), white);
}

TEST_F(BucketFillTest, MaskRegionModeFloodsTheMaskAboveZeroWithTheColourScaledByTheMask) {
  image_record* document = make_flat_document(1, 4);
  // The region is the run of pixels whose mask is above zero and that connects to the click at
  // column 0, which is columns 0 and 1. The 0 at column 2 stops it, so column 3 is never reached.
  // The colour is scaled by the mask: 255 * 257 * 128 >> 16 gives 127 in the red byte for the 0x80
  // pixel.
  const uint32_t row[] = {0xFF000000u, 0x80000000u, 0x00000000u, 0xFF000000u};
  write_pixel_row(&document->image_grid, 0, 0, 4, row);
  fill_mode = fill_mode_mask_region;
  ASSERT_TRUE(click(0, 0));
  bucket_tool_up();
  EXPECT_EQ(pixel(document, 0, 0), 0xFF000000u | red);
  EXPECT_EQ(pixel(document, 1, 0), 0x80000000u | ((255u * 257 * 128) >> 16) << 16);
  EXPECT_EQ(pixel(document, 2, 0), 0u) << "mask 0 ends the region";
  EXPECT_EQ(pixel(document, 3, 0), 0xFF000000u);
}

TEST_F(BucketFillTest, MaskModeFillsTheConnectedMaskByteWithTheColoursLuminance) {
  image_record* document = make_flat_document(4, 6);
  std::vector<uint32_t> row = {0x40111111u, 0x40222222u, 0x80333333u, 0x40444444u, 0x40555555u, 0x40666666u};
  for (int16_t y = 0; y < 4; ++y) write_pixel_row(&document->image_grid, y, 0, 6, row.data());
  fill_mode = fill_mode_mask;
  // Mask mode refuses to start while the mask is not shown, and it shows exactly one message.
  // Setting the first two frisket bytes lets the next click go ahead.
  EXPECT_FALSE(click(0, 0)) << "the mask is not shown";
  EXPECT_EQ(messages_shown, std::vector<int16_t>{message_mask_not_shown});
  document->frisket_bytes[0] = document->frisket_bytes[1] = 1;
  ASSERT_TRUE(click(0, 0));
  bucket_tool_up();
  // The red weight is 30 out of 100, rounded: (7650 + 50) / 100 = 77. The fill writes this value
  // into the mask byte and leaves the colour bytes alone. The flood covers only the connected 0x40
  // bytes in columns 0 and 1, because column 2 holds 0x80.
  const uint32_t luminance = (30 * 255 + 50) / 100;  // of pure red
  EXPECT_EQ(pixel(document, 1, 3), luminance << 24 | 0x222222u);
  EXPECT_EQ(pixel(document, 2, 1), 0x80333333u) << "another mask byte";
  EXPECT_EQ(pixel(document, 4, 0), 0x40555555u) << "beyond it";
}

TEST_F(BucketFillTest, AMarqueeIsFilledWhenClickedInsideAndEverythingElseWhenClickedOutside) {
  // The marquee covers rows 1 to 3 and columns 2 to 4. A click at (3, 2) falls inside it and fills
  // it. A click at (7, 5) falls outside it and fills every other pixel. Either way the click
  // returns false, yet the fill is done and leaves one undo step.
  for (const bool inside : {true, false}) {
    image_record* document = make_flat_document(6, 8);
    const std::vector<uint32_t> before = all_pixels(document);
    document->header.selected = 1;
    document->header.bounds = {1, 2, 4, 5};
    EXPECT_FALSE(click(inside ? 3 : 7, inside ? 2 : 5));
    for (int16_t y = 0; y < 6; ++y)
      for (int16_t x = 0; x < 8; ++x) {
        const bool in_rect = x >= 2 && x < 5 && y >= 1 && y < 4;
        const uint32_t was = before[size_t(y * 8 + x)];
        const uint32_t filled = red | (was & 0xFF00'0000u);
        ASSERT_EQ(pixel(document, x, y), in_rect == inside ? filled : was) << inside << " " << x << "," << y;
      }
    EXPECT_EQ(undo_count(document), 1);
    // Each round disposes of its document and clears the fixture's document_ before the next round
    // makes a new one.
    dispose_image_record(document);
    document_ = nullptr;
  }
}

TEST_F(BucketFillTest, AFloaterIsFilledWhole) {
  image_record* document = make_flat_document(8, 8);
  image_record* floater = add_floater(&document->header, {2, 3, 5, 7}, 4);
  document->header.selected = 1;
  // With the floater selected and made current, the click fills every pixel of the floater. Each
  // pixel keeps its own mask byte.
  floating_of(document) = 1;
  document->current_item = &floater->header;
  const std::vector<uint32_t> before = all_pixels(floater);
  EXPECT_FALSE(click(4, 3));
  const std::vector<uint32_t> after = all_pixels(floater);
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], red | (before[i] & 0xFF00'0000u)) << i;
}

TEST_F(BucketFillTest, AClickedSideOfTheMaskIsFilledByHowLowTheMaskIsThere) {
  image_record* document = make_flat_document(1, 3);
  const uint32_t row[] = {0x00000000u, 0x80000000u, 0xFF000000u};
  write_pixel_row(&document->image_grid, 0, 0, 3, row);
  // The clicked side decides which way the mask weighs the fill. Clicked at the mask-0 end, the
  // fill falls off as the mask rises: mask 0 takes all of it, mask 128 about half (127), and mask
  // 255 none. Clicked at the mask-255 end after the undo, the weighting is reversed.
  fill_state.image = fill_state.document = document;
  mask_bounds_of(document) = {0, 0, 1, 3};
  fill_target = fill_through_mask;
  ASSERT_TRUE(apply_fill(0, 0));
  EXPECT_EQ(pixel(document, 0, 0), red) << "mask 0: the whole fill";
  EXPECT_EQ(pixel(document, 2, 0), 0xFF000000u) << "mask 255: kept";
  const uint32_t half = pixel(document, 1, 0) >> 16 & 255;
  EXPECT_NEAR(half, 127, 1);
  undo_last(false);
  ASSERT_TRUE(apply_fill(2, 0)) << "the high side";
  EXPECT_EQ(pixel(document, 2, 0), 0xFF000000u | red);
  EXPECT_EQ(pixel(document, 0, 0), 0u);
}

TEST_F(BucketFillTest, ACloneFillWithoutACloneSourceIsRefused) {
  image_record* document = ringed_document();
  const std::vector<uint32_t> before = all_pixels(document);
  // Without a clone source, the clone fill returns false before it touches a pixel or records an
  // undo step.
  fill_settings.source = fill_from_clone;
  fill_state.image = fill_state.document = document;
  fill_target = fill_whole_image;
  EXPECT_FALSE(apply_fill(1, 1));
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
}

TEST_F(BucketFillTest, OpacityMixesTheColoursAndMovesTheMaskByteFromItsOldValue) {
  image_record* document = make_flat_document(2, 2);
  const uint32_t black[] = {0x40000000u, 0x40000000u};
  for (int16_t y = 0; y < 2; ++y) write_pixel_row(&document->image_grid, y, 0, 2, black);
  // The filler mixes the pixel's colour toward fill_colour by the opacity. At 0.5, black moves
  // about halfway to white, to 128. The mask filler moves the mask byte instead: 0x40 + (255 -
  // 0x40) * 0.5 = 159.5, which gives 0xA0.
  fill_colour = 0x00FFFFFFu;
  ASSERT_TRUE(fill_rect_from_source(document, {0, 0, 2, 2}, 1.0, false, 48));
  EXPECT_EQ(pixel(document, 1, 1), 0x40FFFFFFu) << "opacity 1.0 replaces the colour, keeps the mask";
  undo_last(false);
  ASSERT_TRUE(fill_rect_from_source(document, {0, 0, 2, 2}, 0.5, false, 48));
  EXPECT_NEAR(int(pixel(document, 1, 1) & 255), 128, 1) << "opacity 0.5: halfway";
  EXPECT_EQ(pixel(document, 1, 1) >> 24, 0x40u);
  undo_last(false);
  ASSERT_TRUE(fill_mask_from_source(document, {0, 0, 2, 2}, 0.5, false, 48));
  EXPECT_EQ(pixel(document, 0, 0), 0xA0000000u) << "the mask moves halfway from 0x40 toward 255";
  // In filled_mask_byte the first argument is the level and the second the old mask. With no flag
  // the level passes through. With both flags the result is the product, 255 * 128 / 255 = 128.
  // With the first flag alone, level 255 gives 255 - 255 * 127 / 255 = 128, and level 0 gives 255.
  EXPECT_EQ(filled_mask_byte(200, 100, false, false, 65535), 200);
  EXPECT_EQ(filled_mask_byte(255, 128, true, true, 65535), 128) << "both flags: the product";
  EXPECT_EQ(filled_mask_byte(255, 128, true, false, 65535), 128) << "the first flag alone: 255 - L (255 - m) / 255";
  EXPECT_EQ(filled_mask_byte(0, 128, true, false, 65535), 255);
}

TEST_F(BucketFillTest, FillOnAnImageThatEditsItsMaskWritesTheSourcesLuminance) {
  image_record* document = make_flat_document(3, 3);
  const std::vector<uint32_t> before = all_pixels(document);
  // On an image that edits its mask, the fill writes the fill colour's luminance (77 for red, as
  // worked out above) into the mask byte of rows 0 and 1 of the marquee. Their colour bytes stay,
  // and row 2, outside the marquee, is untouched. The cancelled flag starts at true to show that
  // the call sets it to false.
  document->mask_editing = 1;
  document->header.selected = 1;
  document->header.bounds = {0, 0, 2, 3};
  bool cancelled = true;
  ASSERT_TRUE(fill_target_rect(document, {0, 0, 2, 3}, false, &cancelled));
  EXPECT_FALSE(cancelled);
  for (int16_t x = 0; x < 3; ++x) {
    EXPECT_EQ(pixel(document, x, 1), (before[size_t(3 + x)] & 0x00FF'FFFFu) | 77u << 24);
    EXPECT_EQ(pixel(document, x, 2), before[size_t(6 + x)]);
  }
}

TEST_F(BucketFillTest, AFillerWithoutRowMemoryLeavesNoUndoStep) {
  image_record* document = make_flat_document(4, 4);
  const std::vector<uint32_t> before = all_pixels(document);
  const Size saved = heap_budget();
  // The heap budget is set to just 8 bytes above what is already in use, so the filler cannot get
  // its row memory. It must then return false with no undo step and no pixel changed. The budget
  // is put back straight after the call so the checks that follow can allocate.
  heap_budget_set(heap_bytes_in_use() + 8);
  EXPECT_FALSE(fill_rect_from_source(document, {0, 0, 4, 4}, 1.0, false, 48));
  heap_budget_set(saved);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(all_pixels(document), before);
}

class FillDialogTest : public BucketFillTest {
 protected:
  void SetUp() override {
    BucketFillTest::SetUp();
    // Each test in this fixture drives the fill dialog through the headless dialogs, which stay
    // open from SetUp to TearDown.
    dialogs.open();
  }
  void TearDown() override {
    dialogs.close();
    BucketFillTest::TearDown();
  }
  headless_dialogs dialogs;
};

TEST_F(FillDialogTest, OkFillsTheMarqueeWithOneUndoStepAndCancelKeepsTheSettings) {
  image_record* document = make_flat_document(6, 6);
  const std::vector<uint32_t> before = all_pixels(document);
  document->header.selected = 1;
  document->header.bounds = {1, 1, 3, 4};
  fill_settings.opacity = 0.25;
  // Escape cancels the dialog. Nothing is filled, no undo step is made, and the opacity set before
  // the dialog opened stays at 0.25.
  headless_dialogs::type_keys("\x1b");
  fill_command(-1);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(fill_settings.opacity, 0.25);
  fill_settings.opacity = 1.0;
  // Return accepts the dialog. The marquee covers rows 1 and 2 and columns 1 to 3. before[7] is
  // pixel (1, 1) in this 6-wide image, and before[10] is pixel (4, 1), which lies past the
  // exclusive right edge.
  headless_dialogs::type_keys("\r");
  fill_command(-1);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, fill_undo_name);
  EXPECT_EQ(pixel(document, 1, 1), red | (before[7] & 0xFF00'0000u));
  EXPECT_EQ(pixel(document, 4, 1), before[10]) << "outside the marquee";
}

}  // namespace
