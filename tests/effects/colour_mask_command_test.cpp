// Colour Mask chosen with the program's dialog and OK: the whole target saved for undo with its
// mask, the new mask written over the selection only, the colours kept, and the mask recorded
// as changed over the whole image.
#include "effects/colour/colour_mask.h"

#include <vector>

#include "materials/current_colours.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

class ColourMaskCommandTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    dialogs.open();
    document = make_flat_document(10, 12);
    std::vector<uint32_t> row(12, 0x0000F0F0u);  // a cyan, opposite the key's red-orange
    for (int16_t y = 0; y < 10; ++y) write_pixel_row(&document->image_grid, y, 0, 12, row.data());
    row.assign(4, 0x00C03010u);  // the key colour, in the selection's corner
    write_pixel_row(&document->image_grid, 2, 2, 4, row.data());
    kept_primary = current_colors.primary;
    current_colors.primary = 0x00C03010u;
  }
  void TearDown() override {
    current_colors.primary = kept_primary;
    dialogs.close();
    EffectsTest::TearDown();
  }
  headless_dialogs dialogs;
  uint32_t kept_primary = 0;
  image_record* document = nullptr;
};

TEST_F(ColourMaskCommandTest, OkMasksTheSelectionByColourWithOneUndoStepOverTheWholeImage) {
  document->header.selected = 1;
  document->header.bounds = {2, 2, 8, 10};
  const std::vector<uint32_t> before = all_pixels(document);
  headless_push_key('\r');
  color_mask_dialog();
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, 109);
  EXPECT_EQ(pixel(document, 2, 2) >> 24, 0u) << "the key colour is open";
  EXPECT_EQ(pixel(document, 9, 7) >> 24, 255u) << "a far colour is protected";
  EXPECT_EQ(pixel(document, 0, 0) >> 24, 0u) << "outside the selection the mask stays";
  const std::vector<uint32_t> after = all_pixels(document);
  for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i] & 0x00FFFFFFu, before[i] & 0x00FFFFFFu) << i;
  EXPECT_EQ(document->mask_state[1], 1) << "the mask-changed flag of the frisket bookkeeping";
  EXPECT_TRUE(document->mask_changed_rect == (Rect{0, 0, 10, 12}));
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(ColourMaskCommandTest, CancelLeavesTheMaskWithoutAnUndoStep) {
  const std::vector<uint32_t> before = all_pixels(document);
  headless_push_key(27);
  color_mask_dialog();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
}

}  // namespace
