// The area filter and video-safe commands from their menus: dialogs answered with keys, the
// selection filtered under one undo record, Cancel leaving everything, and the items that are
// not offered.
#include "effects/area_filter_commands.h"

#include <vector>

#include "effects/install_effects.h"
#include "effects/video_colours.h"
#include "effects/video_safe_command.h"
#include "imagestore/undo/undo_neighbours.h"
#include "shell/menus/menu_commands.h"
#include "shell/resource_ids.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

class AreaFilterCommandsTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    screen.open();
    document = make_flat_document(24, 32);
    saved_settings = area_settings;
    saved_undo_neighbours = undo_neighbours;
    // The settings and undo neighbours are globals that the dialogs and commands write into, so
    // SetUp copies them and TearDown puts them back; otherwise one test's answers would carry into
    // the next.
    install_effects();
  }
  void TearDown() override {
    undo_neighbours = saved_undo_neighbours;
    area_settings = saved_settings;
    // Releases the video colour tables before the screen closes, so none carry into the next test.
    free_video_colour_tables();
    screen.close();
    EffectsTest::TearDown();
  }
  // The commands filter only within these bounds; the first test checks every pixel outside them.
  void select_marquee(const Rect& r) {
    document->header.selected = 1;
    document->header.bounds = r;
  }

  headless_dialogs screen;
  image_record* document = nullptr;
  area_filter_settings saved_settings{};
  undo_store_neighbours saved_undo_neighbours{};
};

TEST_F(AreaFilterCommandsTest, EachFilterChangesOnlyTheMarqueeAndUndoes) {
  struct command {
    int16_t menu, item, undo_name;
  };
  const Rect area = {4, 5, 20, 27};
  select_marquee(area);
  const std::vector<uint32_t> before = all_pixels(document);
  // Each entry pairs a command with the undo name its record must carry; the dialog each one opens
  // is answered with the defaults.
  for (const command& c : {command{focus_menu, average_areas_item, 21}, command{focus_menu, sharpen_item, 20},
                           command{focus_menu, elliptic_blur_item, 9}, command{special_menu, high_pass_item, 22}}) {
    // The Return is queued before the command runs, so the dialog it opens takes it and closes
    // with its default values.
    headless_dialogs::type_keys("\r");
    // The menu id goes in the high 16 bits and the item in the low 16, e.g. focus_menu and
    // sharpen_item packed into one int32.
    do_menu_command(int32_t(c.menu) << 16 | c.item, 0);
    ASSERT_EQ(undo_count(document), 1) << c.item;
    EXPECT_EQ(newest_undo_record(document)->menu_name_id, c.undo_name);
    const std::vector<uint32_t> after = all_pixels(document);
    EXPECT_NE(after, before) << c.item;
    // The area is top 4, left 5, bottom 20, right 27 in a 24-row, 32-column image, so a pixel at y
    // 3 or x 27 is outside and must match before.
    for (int16_t y = 0; y < 24; ++y)
      for (int16_t x = 0; x < 32; ++x)
        if (y < area.top || y >= area.bottom || x < area.left || x >= area.right) {
          ASSERT_EQ(after[size_t(y * 32 + x)], before[size_t(y * 32 + x)]) << c.item;
        }
    // Undo must restore every pixel and drop the record, because the next command starts again
    // from before and from an undo count of 0.
    undo_last(true);
    EXPECT_EQ(all_pixels(document), before);
  }
}

TEST_F(AreaFilterCommandsTest, CancelLeavesTheImageAndTheSettings) {
  const std::vector<uint32_t> before = all_pixels(document);
  // Escape is queued so the sharpen dialog is cancelled: no pixel, undo record or stored radius
  // may change.
  headless_dialogs::type_keys("\x1b");
  sharpen_command();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(area_settings.sharpen_radius, saved_settings.sharpen_radius);
}

TEST_F(AreaFilterCommandsTest, AGroupThatIsCurrentIsNotFilteredAsAnImage) {
  cruiser* group = add_group(&document->header, true);
  add_floater(group, {2, 2, 10, 10}, 1);
  document->header.selected = 1;
  // With a group current and a floater marked as floating, the average command must leave the
  // image and the undo list alone.
  floating_of(document) = 1;
  document->current_item = group;
  const std::vector<uint32_t> before = all_pixels(document);
  area_average_command();
  EXPECT_EQ(all_pixels(document), before);
  EXPECT_EQ(undo_count(document), 0);
}

TEST_F(AreaFilterCommandsTest, VideoSafeColoursLimitTheSelectionAndAreNotOfferedOnAMask) {
  // Every pixel is pure red with mask byte 0, so the NTSC limit has to lower the red byte below
  // 0xFF.
  std::vector<uint32_t> row(32, 0x00FF0000);
  for (int16_t y = 0; y < 24; ++y) write_pixel_row(&document->image_grid, y, 0, 32, row.data());
  EXPECT_TRUE(menu_command_ready(special_menu, video_ntsc_item));
  do_menu_command(int32_t(special_menu) << 16 | video_ntsc_item, 0);
  ASSERT_EQ(undo_count(document), 1);
  EXPECT_EQ(newest_undo_record(document)->menu_name_id, 243);
  EXPECT_LT((pixel(document, 3, 3) >> 16) & 0xFF, 0xFFu);
  // While the mask is being edited, the PAL item is not offered.
  document->mask_editing = 1;
  EXPECT_FALSE(menu_command_ready(special_menu, video_pal_item));
}

}  // namespace
