// Image Size: resampling a document with its floaters and friskets under one undo record, a
// failure part-way that leaves every item as it was, shapes through their owner's procedure,
// and the dialog answered with keys: the resolution alone, a doubled width, a size too large.
#include "effects/image_size/image_size_dialog.h"

#include <string>
#include <vector>

#include "effects/effect_neighbours.h"
#include "effects/image_size/resample_document.h"
#include "shell/units.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

// A document 40 pixels wide and 30 high at 72 pixels an inch. keep_pixel_dimensions is global, so
// it is reset on entry and on exit because one dialog test clears it.
class ImageSizeTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    document = make_flat_document(30, 40);
    document->resolution = 72.0f;
    keep_pixel_dimensions = true;
  }
  void TearDown() override {
    keep_pixel_dimensions = true;
    EffectsTest::TearDown();
  }

  image_record* document = nullptr;
};

// The floater's Rect is top, left, bottom, right. Doubling {4, 6, 14, 16} gives {8, 12, 28, 32},
// and its height goes from 10 to 20. Frisket bounds are 16.16 fixed, hence >> 16: the frisket's
// max of 10 becomes 20.
TEST_F(ImageSizeTest, DoublingResamplesEveryImageMovesFloatersScalesFrisketsAndUndoes) {
  image_record* floater = add_floater(&document->header, {4, 6, 14, 16}, 3);
  add_rect_frisket(&document->frisket_ring, 2, 2, 10, 10, true);
  const std::vector<uint32_t> before = all_pixels(document), floater_before = all_pixels(floater);
  document->changed = 0;

  ASSERT_TRUE(resample_document(2.0, 144.0f));
  EXPECT_EQ(document->height, 60);
  EXPECT_EQ(document->width, 80);
  EXPECT_EQ(document->resolution, 144.0f);
  EXPECT_TRUE(document->changed);
  EXPECT_EQ(floater->height, 20);
  EXPECT_EQ(floater->header.bounds, (Rect{8, 12, 28, 32}));
  // Cubic enlargement keeps the samples that fall on old pixels.
  EXPECT_EQ(pixel(document, 0, 0), before[0]);
  // The bottom-right pixel (79, 59) is compared with the old last pixel byte by byte, allowing 1
  // of rounding per channel.
  for (int shift : {24, 16, 8, 0})
    EXPECT_NEAR(int(pixel(document, 79, 59) >> shift & 0xFF), int(before.back() >> shift & 0xFF), 1);
  const long_rect frisket = frisket_bounds_of(document->frisket_ring.next);
  EXPECT_EQ(frisket.max.first >> 16, 20);
  EXPECT_EQ(frisket.max.second >> 16, 20);
  ASSERT_EQ(undo_count(document), 1);
  undo_record* record = newest_undo_record(document);
  EXPECT_EQ(record->kind, undo_image_size);
  EXPECT_EQ(record->menu_name_id, image_size_undo_name);
  // One record holds two saved grids, with the document and one floater resampled.
  EXPECT_EQ(ring_count(&record->saved_grids), 2);

  // A single undo brings back the size, resolution, both images' pixels, the floater's place and
  // the frisket.
  undo_last(false);
  EXPECT_EQ(document->height, 30);
  EXPECT_EQ(document->width, 40);
  EXPECT_EQ(document->resolution, 72.0f);
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(all_pixels(floater), floater_before);
  EXPECT_EQ(floater->header.bounds, (Rect{4, 6, 14, 16}));
  EXPECT_EQ(frisket_bounds_of(document->frisket_ring.next).max.first >> 16, 10);
}

// The shape hook is made to fail when halving. The checks then cover the document, the floater,
// the resolution, the changed flag and the undo list, so any item left resampled would show.
TEST_F(ImageSizeTest, AFailurePartWayLeavesEveryItemAsItWas) {
  image_record* floater = add_floater(&document->header, {4, 6, 14, 16}, 3);
  add(&document->header, make_shape({1, 1, 5, 5}, 0));
  effect_hooks.scale_shape_for_image_size = [](cruiser*, Fixed) { return false; };
  const std::vector<uint32_t> before = all_pixels(document);
  document->changed = 0;
  EXPECT_FALSE(resample_document(0.5, 36.0f));
  EXPECT_EQ(document->width, 40);
  EXPECT_EQ(floater->width, 10);
  EXPECT_EQ(floater->header.bounds, (Rect{4, 6, 14, 16}));
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(document->resolution, 72.0f);
  EXPECT_FALSE(document->changed);
  EXPECT_EQ(undo_count(document), 0);
}

// With the fixture's shape hook as it stands, the run refuses with message 545 and leaves the
// width and undo list untouched.
TEST_F(ImageSizeTest, ShapesAreScaledThroughTheirOwnerOrTheDocumentIsLeftAlone) {
  add(&document->header, make_shape({1, 1, 5, 5}, 0));
  EXPECT_FALSE(resample_document(2.0, 144.0f));
  EXPECT_EQ(messages_shown, (std::vector<int16_t>{545}));
  EXPECT_EQ(document->width, 40);
  EXPECT_EQ(undo_count(document), 0);

  // A static, because a lambda without captures cannot reach a local. The factor arrives as 16.16
  // fixed, so 2.0 is 0x20000.
  static Fixed factor_seen = 0;
  effect_hooks.scale_shape_for_image_size = [](cruiser*, Fixed factor) {
    factor_seen = factor;
    return true;
  };
  ASSERT_TRUE(resample_document(2.0, 144.0f));
  EXPECT_EQ(factor_seen, 0x20000);
  EXPECT_EQ(document->width, 80);
}

// The dialog with the program's resources, the keys pressed before it opens.
class ImageSizeDialogTest : public ImageSizeTest {
 protected:
  // Keys are queued with type_keys before the command runs, and the headless screen answers the
  // dialog with them.
  void SetUp() override {
    ImageSizeTest::SetUp();
    screen.open();
  }
  void TearDown() override {
    screen.close();
    ImageSizeTest::TearDown();
  }
  headless_dialogs screen;
};

TEST_F(ImageSizeDialogTest, KeepingThePixelsChangesOnlyTheResolution) {
  // Two tabs move to the third field and two backspaces erase, then 150 and Return. The pixels
  // stay, so the undo kind is undo_resolution rather than undo_image_size.
  headless_dialogs::type_keys("\t\t\b\b150\r");
  image_size_command();
  EXPECT_EQ(document->width, 40);
  EXPECT_EQ(document->resolution, 150.0f);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->kind, undo_resolution);
  undo_last(false);
  EXPECT_EQ(document->resolution, 72.0f);
}

TEST_F(ImageSizeDialogTest, ADoubledWidthInPixelsClearsTheBoxAndResamples) {
  // Typing 80 in the first field doubles the width. Height follows to 60, and the keep-pixels box
  // is cleared.
  headless_dialogs::type_keys("80\r");
  image_size_command();
  EXPECT_FALSE(keep_pixel_dimensions);
  EXPECT_EQ(document->width, 80);
  EXPECT_EQ(document->height, 60);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->kind, undo_image_size);
}

TEST_F(ImageSizeDialogTest, ASizeBeyondTheLargestSideIsRefusedAndTheDialogStays) {
  // In inches at 72 pixels an inch, 500 inches is 36,000 pixels. Message 20 refuses it, the dialog
  // stays, and Escape then cancels it.
  keep_pixel_dimensions = false;
  effect_hooks.preferred_unit = [] { return int16_t(unit_inches); };
  headless_dialogs::type_keys("500\r\x1b");
  image_size_command();
  EXPECT_EQ(messages_shown, (std::vector<int16_t>{20}));
  EXPECT_EQ(document->width, 40);
  EXPECT_EQ(undo_count(document), 0);
}

// Sizes use 4 bytes a pixel and round up. 80 x 30 is 9,600 bytes, giving 10K. 72 x 72 is 20,736
// bytes, giving 21K. 1024 x 1024 is exactly 4 MB.
TEST_F(ImageSizeDialogTest, TheMemoryTextRoundsUpToKilobytesOrMegabytes) {
  struct memory_case {
    double width, height;
    int16_t unit;
    const char* text;
  };
  const memory_case cases[] = {
      {40, 30, unit_pixels, "5K"},        // 4,800 bytes
      {200, 100, unit_percent, "10K"},    // 80 x 30
      {1, 1, unit_inches, "21K"},         // 72 x 72 at 72 pixels an inch
      {1024, 1024, unit_pixels, "4 MB"},
  };
  for (const memory_case& c : cases) {
    Str255 text = {0};
    // The arguments are the typed width and height, the resolution, the width and height units,
    // and the current 40 x 30 size.
    image_size_memory_text(c.width, c.height, 72.0, c.unit, c.unit, 40, 30, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), c.text);
  }
}

}  // namespace
