// Colour > Reduce to Colour Set: the image dithered to the set's colours in one undo step.
#include "effects/colour/reduce_to_colour_set.h"

#include <set>

#include "effects/install_effects.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/colour_sets/colour_set.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/menu_commands.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "tests/floaters/floaters_fixture.h"
#include "tests/toolbox/windows_test_support.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"

namespace {

// The messages raised during a test are collected here by the presenter's first callback, which
// answers 1. The second callback drops text messages.
std::vector<int16_t> reduce_messages;
const message_presenter reduce_presenter = {
    [](int16_t n) -> int16_t {
      reduce_messages.push_back(n);
      return 1;
    },
    [](const char*) {},
};

// The menus need a screen and the toolbox managers. The presenter captures messages, and the
// global colour set starts empty. TearDown disposes the swatch handle and restores the presenter
// and undo hooks.
class ReduceToColourSet : public FloatersTest {
 protected:
  void SetUp() override {
    FloatersTest::SetUp();
    ASSERT_TRUE(screen_open(320, 240));
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    saved_undo_neighbours_ = undo_neighbours;
    install_effects();
    reduce_messages.clear();
    set_message_presenter(&reduce_presenter);
    color_set = {};
  }
  void TearDown() override {
    if (color_set.swatches != nullptr) DisposeHandle(color_set.swatches);
    color_set = {};
    set_message_presenter(nullptr);
    undo_neighbours = saved_undo_neighbours_;
    events_reset();
    screen_close();
    FloatersTest::TearDown();
  }
  // A fresh 4-byte cleared handle holds the set. Each colour is appended as a swatch, and the test
  // stops if one can't be added.
  static void use_set(const std::vector<uint32_t>& colours) {
    color_set.swatches = NewHandleClear(4);
    for (uint32_t c : colours) ASSERT_TRUE(append_swatch("", c, c, false));
  }
  // A document whose every row is the colour, with the mask byte given.
  image_record* flat_document(uint32_t colour) {
    image_record* document = make_flat_document(12, 16);
    const std::vector<uint32_t> row(16, colour);
    for (int16_t y = 0; y < 12; ++y) write_pixel_row(&document->image_grid, y, 0, 16, row.data());
    return document;
  }
  // The Colour menu id goes in the high 16 bits and the item in the low 16.
  static void reduce_from_the_menu() { do_menu_command(int32_t(colour_menu) << 16 | reduce_to_colour_set_item, 0); }
  undo_store_neighbours saved_undo_neighbours_{};
};

TEST_F(ReduceToColourSet, AGreyBecomesAMixOfTheSetsBlackAndWhiteInOneUndoStep) {
  use_set({0x000000, 0xFFFFFF});
  // Grey 0x808080 carries mask 0xFF. After reducing, only black and white appear, each still with
  // mask 0xFF, so the dither changes colours alone.
  image_record* document = flat_document(0xFF808080);
  const std::vector<uint32_t> before = all_pixels(document);
  reduce_from_the_menu();
  const std::vector<uint32_t> after = all_pixels(document);
  const std::set<uint32_t> seen(after.begin(), after.end());
  EXPECT_EQ(seen, (std::set<uint32_t>{0xFF000000, 0xFFFFFFFF}));
  // The whole image is one undo step, and one undo restores every pixel.
  EXPECT_EQ(undo_count(document), 1);
  EXPECT_TRUE(document->changed);
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(ReduceToColourSet, ColoursOfTheSetStayAsTheyAre) {
  use_set({0xC02020, 0x20C020, 0x2020C0, 0x000000});
  image_record* document = make_flat_document(12, 16);
  std::vector<uint32_t> row(16);
  // The left 8 columns are the set's green and the right 8 its blue. Pixels already in the set
  // come out unchanged.
  for (size_t x = 0; x < row.size(); ++x) row[x] = 0xFF000000u | (x < 8 ? 0x20C020u : 0x2020C0u);
  for (int16_t y = 0; y < 12; ++y) write_pixel_row(&document->image_grid, y, 0, 16, row.data());
  const std::vector<uint32_t> before = all_pixels(document);
  reduce_from_the_menu();
  EXPECT_EQ(all_pixels(document), before);
}

TEST_F(ReduceToColourSet, ASetOfMoreThan256ColoursIsRefusedAndNothingChanges) {
  std::vector<uint32_t> colours;
  // 257 colours, stepped by 0x010203, is one more than the 256 allowed. The command shows message
  // 565 and changes nothing.
  for (uint32_t i = 0; i < 257; ++i) colours.push_back(i * 0x010203u);
  use_set(colours);
  image_record* document = flat_document(0xFF808080);
  reduce_from_the_menu();
  EXPECT_EQ(reduce_messages, std::vector<int16_t>{565});
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(pixel(document, 3, 3), 0xFF808080u);
}

TEST_F(ReduceToColourSet, TheItemIsDimmedWithoutADocumentOrSwatches) {
  // The command is looked up in the registry. Its runnable check stays false with a document open
  // but no swatches, and turns true once a set exists.
  const menu_command_entry* entry = registered_menu_command(colour_menu, reduce_to_colour_set_item);
  ASSERT_NE(entry, nullptr);
  make_flat_document(4, 4);
  EXPECT_FALSE(entry->runnable());
  use_set({0x000000});
  EXPECT_TRUE(entry->runnable());
}

}  // namespace
