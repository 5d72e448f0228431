/*
 * Tests loading pattern and nozzle items from libraries, and the global scale, wrap kind and wrap
 * fraction state around them. The fixture makes a pattern library and a nozzle library in the test
 * folder and stores floaters into them through store. TearDown releases the loaded images and
 * resets the globals, so no test sees another's state. Loading an item only builds its image at
 * the current scale. Choosing it also resets the scale to one, makes the pattern the clone source
 * and switches the fill source to the clone.
 */
#include "materials/libraries/items_in_use.h"

#include "brush/clone_source.h"
#include "brush/image_hose.h"
#include "brush/image_hose_commands.h"
#include "effects/fill/fill_palette.h"
#include "effects/fill/fill_sources.h"
#include "floaters/floater_records.h"
#include "materials/libraries/item_libraries.h"
#include "tests/materials/library_fixture.h"
#include "toolbox/quickdraw/ports.h"

namespace {

class ItemsInUseTest : public LibraryFolder {
 protected:
  void SetUp() override {
    LibraryFolder::SetUp();
    InitGraf();  // choosing an item redraws the menu bar: on the main device, not a world left current
    pattern_library = make_library("P.PTL", pattern_kind);
    nozzle_library = make_library("N.NZL", nozzle_kind);
    set_fill_source(fill_from_colour);
  }
  void TearDown() override {
    // The clone source pointer is cleared before the pattern image is released, so it cannot be
    // left pointing at a released record.
    if (clone_source_image == pattern_image) clone_source_image = nullptr;
    if (pattern_image != nullptr) release_image_record(&pattern_image->header);
    // The hose is released only when it holds the drawer's image.
    if (image_hose.image == drawer_hose_image) release_image_hose();
    pattern_image = drawer_hose_image = nullptr;
    pattern_library = nozzle_library = nullptr;  // closed with the folder's libraries
    // 1 << 16 is a scale of one in 16.16 fixed point.
    pattern_item_scale = nozzle_item_scale = 1 << 16;
    wrap_fraction = 0;
    LibraryFolder::TearDown();
  }

  record_position store(library_container* lib, int16_t height, int16_t width, const char* name,
                        const nozzle_grid* grid = nullptr, int16_t wrap_kind = 1, int16_t wrap_offset = 0) {
    // Returns the position of the record written, which choose_pattern_item takes. The in-memory
    // floater is released once written; later loads read the library record.
    image_record* floater = new_floater_record(height, width);
    floater->wrap_kind = wrap_kind;
    floater->wrap_offset = wrap_offset;
    const record_position at = write_library_floater(lib, &floater->header, pascal(name).data(), true, 0, 0, grid);
    release_image_record(&floater->header);
    return at;
  }
};

TEST(ItemScale, ScaledLengthsAreRoundedAndHeld) {
  const struct {
    int16_t length;
    Fixed factor;
    int16_t scaled;
  } cases[] = {{100, 1 << 15, 50}, {61, 1 << 15, 31}, {1, 1 << 14, 1}, {5'000, 2 << 16, 8'191}, {7, 1 << 16, 7}};
  for (const auto& c : cases) EXPECT_EQ(scaled_item_length(c.length, c.factor), c.scaled) << c.length;
}

TEST_F(ItemsInUseTest, ChoosingAPatternResetsTheScaleAndMakesItTheFillSource) {
  const record_position at = store(pattern_library, 61, 100, "Weave", nullptr, 2, 50);
  pattern_item_scale = 1 << 15;
  ASSERT_TRUE(load_pattern_item(pascal("Weave").data(), no_record_position));
  ASSERT_NE(pattern_image, nullptr);
  // At half scale the 61 x 100 item becomes 31 x 50 and its wrap offset of 50 becomes 25. The
  // fraction is 0x8000, an offset of 50 over a width of 100.
  EXPECT_EQ(pattern_image->height, 31);
  EXPECT_EQ(pattern_image->width, 50);
  EXPECT_EQ(pattern_image->wrap_offset, 25);
  EXPECT_EQ(wrap_fraction, 1 << 15);
  EXPECT_EQ(get_fill_source(), fill_from_colour) << "a load alone leaves the fill source";

  choose_pattern_item(at);
  // Choosing puts the scale back to one, so the image is reloaded at full height.
  EXPECT_EQ(pattern_item_scale, 1 << 16);
  EXPECT_EQ(pattern_image->height, 61);
  EXPECT_EQ(clone_source_image, pattern_image);
  EXPECT_EQ(pattern_image->wrap_on, 1);
  EXPECT_EQ(get_fill_source(), fill_from_clone);

  // An item that cannot be found leaves the pattern as it was.
  image_record* before = pattern_image;
  EXPECT_FALSE(load_pattern_item(pascal("Missing").data(), no_record_position));
  EXPECT_EQ(pattern_image, before);
  EXPECT_EQ(clone_source_image, before);
}

TEST_F(ItemsInUseTest, AScaleChangeKeepsTheWrapKindAndFractionAndKindOneTakesNoOffset) {
  choose_pattern_item(store(pattern_library, 61, 100, "Weave", nullptr, 2, 50));
  ASSERT_NE(pattern_image, nullptr);
  // A quarter of width 100 is an offset of 25.
  set_wrap_fraction(1 << 14);
  EXPECT_EQ(pattern_image->wrap_offset, 25);

  pattern_item_scale = 1 << 15;
  pattern_scale_changed();
  ASSERT_EQ(pattern_image->width, 50);
  EXPECT_EQ(pattern_image->wrap_kind, 2);
  EXPECT_EQ(wrap_fraction, 1 << 14);
  EXPECT_EQ(pattern_image->wrap_offset, 13) << "a quarter of 50, rounded";

  // Kind 3 shifts columns: the offset is a fraction of the height.
  set_wrap_kind(2);
  EXPECT_EQ(get_wrap_kind(), 2);
  // Changing the wrap kind marks the image changed.
  EXPECT_TRUE(pattern_image->changed);
  set_wrap_fraction(1 << 15);
  EXPECT_EQ(pattern_image->wrap_offset, 16) << "half of 31, rounded";

  set_wrap_kind(0);
  // Kind 0 sets the fraction back to zero.
  EXPECT_EQ(wrap_fraction, 0);
  set_wrap_fraction(1 << 15);
  EXPECT_EQ(pattern_image->wrap_offset, 16) << "the slider moves no offset of kind 1";
}

TEST_F(ItemsInUseTest, NozzleItemsScaleWithTheirGrid) {
  // A grid of 4 columns by 3 rows of 40 x 30 items, two dimensions, with snap and merge mask on.
  // The stored 160 x 90 image is 4 x 40 by 3 x 30. At half scale it becomes 80 x 45 with 20 x 15
  // items.
  const nozzle_grid grid = {{4, 3, 1}, 2, 40, 30, true, true};
  store(nozzle_library, 90, 160, "Pebbles", &grid);
  nozzle_item_scale = 1 << 15;
  ASSERT_TRUE(load_nozzle_item(pascal("Pebbles").data(), no_record_position));
  ASSERT_EQ(image_hose.image, drawer_hose_image);
  EXPECT_EQ(drawer_hose_image->width, 80);
  EXPECT_EQ(drawer_hose_image->height, 45);
  EXPECT_EQ(image_hose.item_width, 20);
  EXPECT_EQ(image_hose.item_height, 15);
  EXPECT_EQ(image_hose.columns, 4);
  EXPECT_EQ(image_hose.rows, 3);
  EXPECT_EQ(image_hose.dimensions, 2);
  EXPECT_TRUE(image_hose.snap);
  EXPECT_TRUE(image_hose.merge_mask);
  EXPECT_NE(image_hose.item_row, nullptr);
  // The drawer's settings take the same scaled item size as the hose.
  EXPECT_EQ(drawer_hose_settings.item_width, 20);
}

}  // namespace
