// Negative chosen from the tone menu, then again through the effects menu's repeat item.
#include "effects/install_effects.h"
#include "effects/negative.h"
#include "imagestore/undo/undo_neighbours.h"
#include "shell/menus/effect_repeat.h"
#include "shell/menus/menu_commands.h"
#include "shell/resource_ids.h"
#include "tests/floaters/floaters_fixture.h"
#include "tests/toolbox/windows_test_support.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"

namespace {

// The menus draw into a screen of their own.
class NegativeMenuTest : public FloatersTest {
 protected:
  // A 320 × 240 screen is opened and the graphics, window and menu managers are started before
  // install_effects, so the menus have somewhere to draw.
  void SetUp() override {
    FloatersTest::SetUp();
    ASSERT_TRUE(screen_open(320, 240));
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    // The undo_neighbours hooks are copied before any test work and put back in TearDown, so hooks
    // changed during one test don't reach the next.
    saved_undo_neighbours = undo_neighbours;
    install_effects();
  }
  void TearDown() override {
    undo_neighbours = saved_undo_neighbours;
    events_reset();
    screen_close();
    FloatersTest::TearDown();
  }
  undo_store_neighbours saved_undo_neighbours{};
};

// A menu command packs the menu id in the high 16 bits and the item in the low 16.
TEST_F(NegativeMenuTest, TheToneMenuRunsNegativeAndTheRepeatItemRunsItAgain) {
  image_record* document = make_flat_document(12, 16);
  const std::vector<uint32_t> before = all_pixels(document);
  do_menu_command(int32_t(tone_menu) << 16 | negative_item, 0);
  // The document is 12 rows of 16, so pixel (3, 4) is entry 4 × 16 + 3 = 67. XOR with 0x00FFFFFF
  // inverts the colour and leaves the mask byte.
  EXPECT_EQ(pixel(document, 3, 4), before[4 * 16 + 3] ^ 0x00FFFFFF);
  // last_effect remembers the tone menu's item, and the effects menu's repeat item runs it again.
  EXPECT_EQ(last_effect.menu, tone_menu);
  EXPECT_EQ(last_effect.item, negative_item);
  tick();
  do_menu_command(int32_t(effects_menu) << 16 | repeat_last_item, 0);
  // Two negatives cancel out, yet each one left its own undo record.
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 2);
}

}  // namespace
