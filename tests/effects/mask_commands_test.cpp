// The mask commands over the whole document or floater: Invert and Fill Mask with their undo,
// Auto Mask's sources, Feather's radius, and nothing done on a group.
#include "effects/mask/mask_commands.h"

#include <vector>

#include "effects/box_blur.h"
#include "toolbox/memory.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

class MaskCommandsTest : public EffectsTest {
 protected:
  static std::vector<uint32_t> masks(image_record* image) {
    std::vector<uint32_t> out;
    for (uint32_t p : all_pixels(image)) out.push_back(p >> 24);
    return out;
  }
  static std::vector<uint32_t> colours(image_record* image) {
    std::vector<uint32_t> out;
    for (uint32_t p : all_pixels(image)) out.push_back(p & 0x00FF'FFFFu);
    return out;
  }
};

// The document has 6 rows of 9 pixels, 54 in all. pixel(document, x, y) takes the column first, so
// pixel (3, 2) is entry 2 × 9 + 3 = 21 of all_pixels.
TEST_F(MaskCommandsTest, InvertTwiceGivesTheMaskBackAndFillThenInvertGivesZero) {
  image_record* document = make_flat_document(6, 9);
  const std::vector<uint32_t> before = all_pixels(document);
  invert_mask_command();
  // Invert only flips the mask byte to 255 minus its old value. A mask of 40 becomes 215.
  EXPECT_EQ(pixel(document, 3, 2) >> 24, 255 - (before[2 * 9 + 3] >> 24));
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, invert_mask_undo_name);
  invert_mask_command();
  // A second Invert gives back every pixel exactly, colour bytes included.
  EXPECT_EQ(all_pixels(document), before);
  fill_mask_command();
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, fill_mask_undo_name);
  // Fill sets all 54 mask bytes to 255 whatever they were before.
  EXPECT_EQ(masks(document), std::vector<uint32_t>(54, 255));
  invert_mask_command();
  // Inverting a full mask of 255 leaves 255 − 255 = 0 in every pixel.
  EXPECT_EQ(masks(document), std::vector<uint32_t>(54, 0));
  std::vector<uint32_t> colours_before;
  for (uint32_t p : before) colours_before.push_back(p & 0x00FF'FFFFu);
  // None of the four commands touched the low 24 bits. Only mask bytes changed.
  EXPECT_EQ(colours(document), colours_before);
  // Each of the four commands (invert, invert, fill, invert) pushed its own undo record.
  EXPECT_EQ(undo_count(document), 4);
  // Undoing the four records, newest first, brings back the starting pixels.
  for (int i = 0; i < 4; ++i) undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

// The floater is made the current item, so the command acts on it and not on the document beneath.
TEST_F(MaskCommandsTest, OnAFloaterOnlyTheFloatersMaskChanges) {
  image_record* document = make_flat_document(8, 8);
  image_record* floater = add_floater(&document->header, {1, 1, 5, 6}, 3);
  document->current_item = &floater->header;
  const std::vector<uint32_t> document_before = all_pixels(document);
  const std::vector<uint32_t> floater_before = all_pixels(floater);
  invert_mask_command();
  EXPECT_EQ(all_pixels(document), document_before);
  const std::vector<uint32_t> after = all_pixels(floater);
  // XOR with 0xFF000000 flips the 8-bit mask byte to 255 − m and keeps the colour. ASSERT stops at
  // the first differing pixel and prints its index.
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], floater_before[i] ^ 0xFF00'0000u) << i;
}

// With a group current, none of the three commands changes a pixel or pushes an undo record.
TEST_F(MaskCommandsTest, WithAGroupCurrentInvertFeatherAndAutoMaskDoNothing) {
  image_record* document = make_flat_document(4, 4);
  document->current_item = add_group(&document->header, true);
  const std::vector<uint32_t> before = all_pixels(document);
  invert_mask_command();
  feather_mask_command();
  auto_mask_command();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
}

// The heap budget is set just 8 bytes above what is in use, so Invert can't get its row memory. It
// shows message 11 and leaves no undo step.
TEST_F(MaskCommandsTest, WithoutRowMemoryInvertLeavesNoUndoStep) {
  image_record* document = make_flat_document(4, 4);
  const std::vector<uint32_t> before = all_pixels(document);
  const Size saved = heap_budget();
  heap_budget_set(heap_bytes_in_use() + 8);
  invert_mask_command();
  // The budget is put back right after the command, so the checks and the teardown run with the
  // normal heap.
  heap_budget_set(saved);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(messages_shown, std::vector<int16_t>{11});
  EXPECT_EQ(all_pixels(document), before);
}

// Every case has mask 0. The expected bytes fit ten per unit of summed channel difference, capped
// at 255. One step in blue gives 10. Steps of 8 + 8 + 8 = 24 give 240, 9 + 8 + 8 = 25 give 250,
// and 9 + 9 + 8 = 26 give 255. Red 0x5A against 0x40 is already 26.
TEST_F(MaskCommandsTest, TheDistanceSourceReaches255At26) {
  struct distance_case {
    uint32_t pixel;
    uint8_t expected;
  };
  const uint32_t colour = 0x00405060u;
  const distance_case cases[] = {
      {0x00405060u, 0}, {0x00405061u, 10}, {0x005A5060u, 255}, {0x00485868u, 240}, {0x00495868u, 250},
      {0x00495968u, 255}, {0x00000000u, 255},
  };
  for (const distance_case& c : cases) EXPECT_EQ(colour_distance_byte(c.pixel, colour), c.expected) << std::hex << c.pixel;
}

// Headless dialogs stay open for each test. TearDown puts back the global Auto Mask settings and
// feather_radius (3 << 16, which is 3.0 in 16.16 fixed point) before closing them, so no setting
// carries into the next test.
class MaskDialogsTest : public MaskCommandsTest {
 protected:
  void SetUp() override {
    MaskCommandsTest::SetUp();
    dialogs.open();
  }
  void TearDown() override {
    auto_mask = {};
    feather_radius = 3 << 16;
    dialogs.close();
    MaskCommandsTest::TearDown();
  }
  headless_dialogs dialogs;
};

// The 3 × 5 document is filled with white. The queued Return accepts the Auto Mask dialog the
// command opens. White then gives a mask of 255 in all 15 pixels.
TEST_F(MaskDialogsTest, AutoMaskFromLuminanceMakesAWhiteImageOpaqueAndInvertedClear) {
  image_record* document = make_flat_document(3, 5);
  std::vector<uint32_t> white(5, 0x00FFFFFFu);
  for (int16_t y = 0; y < 3; ++y) write_pixel_row(&document->image_grid, y, 0, 5, white.data());
  headless_dialogs::type_keys("\r");
  auto_mask_command();
  EXPECT_EQ(masks(document), std::vector<uint32_t>(15, 255));
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, auto_mask_undo_name);
  // The invert flag is set straight in the global settings before the second run. The same white
  // now gives mask 0, and the colours stay white.
  auto_mask.invert = 1;
  headless_dialogs::type_keys("\r");
  auto_mask_command();
  EXPECT_EQ(masks(document), std::vector<uint32_t>(15, 0));
  EXPECT_EQ(colours(document), std::vector<uint32_t>(15, 0x00FFFFFFu));
}

TEST_F(MaskDialogsTest, FeatherBlursTheMaskOnceBelowRadiusThreeAndTwiceFromIt) {
  // The mask after Feather at a radius equals the box blur at the same radius.
  for (const char* radius : {"2.5", "3"}) {
    // Each radius gets a fresh document and a reference image with the same content. Columns 0 to
    // 5 have mask 0 and columns 6 to 11 have mask 255, all with colour 0x123456.
    image_record* document = make_flat_document(12, 12);
    image_record* reference = make_other_document(12, 12);
    for (image_record* image : {document, reference}) {
      std::vector<uint32_t> row(12);
      for (int16_t y = 0; y < 12; ++y) {
        for (int16_t x = 0; x < 12; ++x) row[size_t(x)] = (x >= 6 ? 0xFF00'0000u : 0u) | 0x123456u;
        write_pixel_row(&image->image_grid, y, 0, 12, row.data());
      }
    }
    // Ten backspaces clear the radius field before the new value and Return are typed.
    headless_dialogs::type_keys(std::string("\b\b\b\b\b\b\b\b\b\b") + radius + "\r");
    feather_mask_command();
    Rect whole = {0, 0, 12, 12};
    // The reference blur uses the same radius in 16.16 fixed point. 5 << 15 is 2.5 and 3 << 16 is
    // 3.0, chosen by the first character of the typed text.
    box_blur(&whole, radius[0] == '3' ? 3 << 16 : 5 << 15, reference, blur_image_grid, 0);
    EXPECT_EQ(all_pixels(document), all_pixels(reference)) << radius;
    // Pixel (5, 0) lies just left of the edge at column 6 and began with mask 0. A nonzero mask
    // there shows the blur spread the edge.
    EXPECT_NE(pixel(document, 5, 0) >> 24, 0u) << radius;
    EXPECT_EQ(newest_undo_record(document)->menu_name_id, feather_undo_name);
    // The document is disposed at the end of each pass, and document_ is set to null so it no
    // longer holds the freed record.
    dispose_image_record(document);
    document_ = nullptr;
  }
}

// Typing 60 is refused with message 403. The Escape queued after the Return then closes the
// dialog, which still stays open after the refusal.
TEST_F(MaskDialogsTest, AFeatherRadiusAbove50IsRefusedAndTheDialogStays) {
  image_record* document = make_flat_document(4, 4);
  const std::vector<uint32_t> before = all_pixels(document);
  headless_dialogs::type_keys("\b\b\b\b\b\b\b\b\b\b60\r\x1b");
  feather_mask_command();
  EXPECT_EQ(messages_shown, std::vector<int16_t>{403});
  EXPECT_EQ(all_pixels(document), before);
  // The refused value never reaches feather_radius, which keeps the 3.0 that TearDown sets.
  EXPECT_EQ(feather_radius, 3 << 16);
}

}  // namespace
