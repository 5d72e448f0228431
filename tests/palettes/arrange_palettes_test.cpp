// Arrange Palettes and the Window menu's palette items: the palettes' arranged shapes and
// places on the screen below the menu bar, and each palette's item showing or hiding it with
// its check mark.
#include "palettes/arrange_palettes.h"

#include "shell/main_loop/window_objects.h"
#include "shell/menus/menu_commands.h"
#include "palettes/palette_menu_commands.h"
#include "shell/resource_ids.h"
#include "tests/palettes/palette_build_fixture.h"

namespace {

class ArrangePalettes : public PaletteBuild {
 protected:
  void SetUp() override {
    PaletteBuild::SetUp();
    window_menu_ = NewMenu(window_menu, reinterpret_cast<const unsigned char*>("\006Window"));
    for (int i = 0; i < 13; ++i) AppendMenu(window_menu_, reinterpret_cast<const unsigned char*>("\004Item"));
    InsertMenu(window_menu_, 0);
    register_palette_menu_commands();
  }
  void TearDown() override {
    palettes_hidden = 0;
    PaletteBuild::TearDown();
  }
  // Tools (1), Brushes (2, folding to 40), Colors (3), Looks (4) and Controls (5), scattered.
  void build_four() {
    palette_record* brushes = fixture_palette(2, "Brushes", 150, 120);
    brushes->closed_height = 40;
    palette_record* tools = fixture_palette(1, "Tools", 60, 200);
    tools->closed_height = 30;
    write_palettes({tools, brushes, fixture_palette(3, "Colors", 180, 160), fixture_palette(4, "Looks", 100, 100),
                    fixture_palette(5, "Controls", 120, 60)});
    layout({{1, 0, 1, 1, 0, {300, 300, 0, 0}}, {2, 0, 0, 1, 0, {50, 50, 0, 0}}, {3, 0, 0, 0, 0, {80, 80, 0, 0}},
            {4, 0, 0, 1, 0, {90, 90, 0, 0}}, {5, 0, 0, 1, 0, {100, 100, 0, 0}}});
    ASSERT_TRUE(build());
  }
  static Rect content(int16_t n) { return (**reinterpret_cast<WindowPeek>(palette(n)->window)->contRgn).rgnBBox; }
  static bool visible(int16_t n) { return reinterpret_cast<WindowPeek>(palette(n)->window)->visible; }
  bool checked(int16_t item) {
    int16_t mark = 0;
    GetItemMark(window_menu_, item, &mark);
    return mark != 0;
  }
  MenuHandle window_menu_ = nullptr;
};

TEST_F(ArrangePalettes, TheColumnAtTheRightTheToolsBesideAndTheControlsAtTheBottomLeft) {
  build_four();
  EXPECT_FALSE(visible(3));
  do_menu_command((int32_t(window_menu) << 16) | 2, 0);
  // The screen is 640 x 480 with a menu bar of 20: the column starts 40 below it.
  EXPECT_EQ(palette(2)->closed, 1);  // folded
  EXPECT_EQ(palette(1)->closed, 0);  // the tools unfolded
  EXPECT_EQ(content(2), (Rect{60, 640 - 154, 100, 640 - 4}));
  EXPECT_EQ(content(3), (Rect{int16_t(60 + 40 + 1 + 16), 640 - 184, int16_t(117 + 160), 640 - 4}));
  EXPECT_EQ(content(5), (Rect{480 - 60 - 4, 4, 480 - 4, 124}));
  EXPECT_EQ(content(1), (Rect{60, int16_t(640 - 154 - 60 - 4), 260, int16_t(640 - 154 - 4)}));
  for (int16_t n : {1, 2, 3, 5}) EXPECT_TRUE(visible(n)) << n;
  EXPECT_FALSE(visible(4));  // left hidden
  for (int16_t item : {10, 11, 12, 13}) EXPECT_TRUE(checked(item)) << item;
  EXPECT_EQ(palettes_hidden, 0);
}

// Without the brushes the tool palette heads the column, shown, and the controls stay at the
// bottom left.
TEST_F(ArrangePalettes, WithoutTheBrushesTheToolsHeadTheColumn) {
  write_palettes({fixture_palette(1, "Tools", 60, 200), fixture_palette(5, "Controls", 120, 60)});
  layout({{1, 0, 0, 1, 0, {300, 300, 0, 0}}, {5, 0, 0, 1, 0, {100, 100, 0, 0}}});
  ASSERT_TRUE(build());
  do_menu_command((int32_t(window_menu) << 16) | 2, 0);
  EXPECT_EQ(content(1), (Rect{60, 640 - 64, 260, 640 - 4}));
  EXPECT_EQ(content(5), (Rect{480 - 60 - 4, 4, 480 - 4, 124}));
  for (int16_t n : {1, 5}) EXPECT_TRUE(visible(n)) << n;
  EXPECT_EQ(palettes_hidden, 0);
}

TEST_F(ArrangePalettes, EachPalettesItemShowsOrHidesItWithItsCheckMark) {
  EXPECT_FALSE(menu_command_ready(window_menu, 2));  // no palettes to arrange
  build_four();
  EXPECT_TRUE(menu_command_ready(window_menu, 12));
  do_menu_command((int32_t(window_menu) << 16) | 12, 0);
  EXPECT_TRUE(visible(3));
  EXPECT_TRUE(checked(12));
  do_menu_command((int32_t(window_menu) << 16) | 13, 0);
  EXPECT_FALSE(visible(5));
  EXPECT_FALSE(checked(13));
  // Without its window an item is dimmed.
  window_object* tools = window_record(palette(1)->window);
  static_cast<floating_window_object*>(tools)->menu_item = 0;
  EXPECT_FALSE(menu_command_ready(window_menu, 10));
}

}  // namespace
