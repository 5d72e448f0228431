// Choosing through the menu bar with the scripted mouse, with Command keys and from pop-ups.
#include <cstdio>
#include <vector>

#include "tests/toolbox/menus_fixture.h"

namespace {

class MenuBarTest : public MenusTest {
 protected:
  void SetUp() override {
    MenusTest::SetUp();
    InsertMenu(menu(186, "File", "New.../N;Open.../O;(-;(Save/S;Quit/Q"), 0);
    InsertMenu(menu(187, "Edit", "Undo/Z;(-;Cut/X;Copy/C;Paste"), 0);
    SetItemCmd(GetMenuHandle(187), 5, hMenuCmd);
    SetItemMark(GetMenuHandle(187), 5, 163);
    InsertMenu(menu(163, "Paste", "Paste/V;Paste Into New Image"), hierMenu);
    MenuHandle long_menu = menu(190, "Long", "");
    Str255 text;
    for (int i = 1; i <= 60; ++i) AppendMenu(long_menu, *pstr("Item " + std::to_string(i), &text));
    InsertMenu(long_menu, 0);
    DrawMenuBar();
  }
};

TEST_F(MenuBarTest, ScriptChoosesThroughTheMenuBar) {
  EXPECT_EQ(run("menu \"File\" \"Open...\"\n"
                "menu 186 5\n"
                "menu \"Edit\" \"Paste\" \"Paste Into New Image\"\n"
                "menu 163 1\n"
                "menu \"Long\" \"Item 50\"\n"
                "menu 190 3\n"),
            (std::vector<int32_t>{choice(186, 2), choice(186, 5), choice(163, 2), choice(163, 1), choice(190, 50),
                                  choice(190, 3)}));
}

// try-menu chooses an enabled item and lets a dimmed one go; list-menus writes every item that a
// choice reaches, through submenus, with the menu's id and the item's number.
TEST_F(MenuBarTest, TryMenuPassesOverDimmedItemsAndListMenusWritesTheChoosableOnes) {
  const std::string list = std::string(::testing::TempDir()) + "menus.txt";
  EXPECT_EQ(run("try-menu 186 5\ntry-menu 186 4\ntry-menu 163 2\nlist-menus " + list + "\n"),
            (std::vector<int32_t>{choice(186, 5), 0, choice(163, 2)}));
  std::FILE* f = std::fopen(list.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char text[4096] = {};
  text[std::fread(text, 1, sizeof text - 1, f)] = 0;
  std::fclose(f);
  const std::string written = text;
  EXPECT_EQ(written.substr(0, written.find("190 1 ")),
            "186 1 \"File\" \"New...\"\n186 2 \"File\" \"Open...\"\n186 4 \"File\" \"Save\"\n"
            "186 5 \"File\" \"Quit\"\n187 1 \"Edit\" \"Undo\"\n187 3 \"Edit\" \"Cut\"\n187 4 \"Edit\" \"Copy\"\n"
            "163 1 \"Edit\" \"Paste\" \"Paste\"\n163 2 \"Edit\" \"Paste\" \"Paste Into New Image\"\n");
  EXPECT_NE(written.find("190 60 \"Long\" \"Item 60\"\n"), std::string::npos);
}

TEST_F(MenuBarTest, CommandKeysChooseEnabledItemsOnly) {
  EXPECT_EQ(MenuKey('o'), choice(186, 2));
  EXPECT_EQ(MenuKey('V'), choice(163, 1));  // in the Edit menu's submenu
  EXPECT_EQ(MenuKey('s'), 0);               // Save is disabled
  DisableItem(GetMenuHandle(187), 0);
  EXPECT_EQ(MenuKey('z'), 0);  // the whole Edit menu is disabled
  EXPECT_EQ(MenuKey('V'), 0);
  EXPECT_EQ(run("key cmd+n\n"), std::vector<int32_t>{choice(186, 1)});
}

TEST_F(MenuBarTest, DisabledAndMissingItemsEndTheScript) {
  const struct {
    const char* script;
    const char* reason;
  } cases[] = {
      {"menu \"File\" \"Save\"\n", "item \"Save\" of menu \"File\" is disabled"},
      {"menu 186 3\n", "is disabled"},
      {"menu \"File\" \"Print\"\n", "menu \"File\" has no item \"Print\""},
      {"menu \"View\" \"Zoom\"\n", "the menu bar has no menu \"View\""},
      {"menu 999 1\n", "no menu has the id 999"},
      {"menu 186 9\n", "menu 186 has no item 9"},
      {"menu \"Edit\" \"Paste\"\n", "opens a submenu"},
  };
  for (const auto& c : cases) EXPECT_EXIT(run(c.script), ::testing::ExitedWithCode(2), c.reason) << c.script;
}

TEST_F(MenuBarTest, MenusGiveBackThePixelsBeneathThem) {
  std::vector<uint32_t> before(the_screen().pixels, the_screen().pixels + 640 * 480);
  std::vector<uint32_t> after;
  run("menu \"Edit\" \"Paste\" \"Paste Into New Image\"\nmenu \"Long\" \"Item 50\"\n");
  after.assign(the_screen().pixels, the_screen().pixels + 640 * 480);
  EXPECT_TRUE(before == after);
}

TEST_F(MenuBarTest, ReleasingOutsideOrOnADisabledItemChoosesNothing) {
  // File's items are 16 pixels high from 20 down: Open... at 44, the disabled Save at 76.
  EXPECT_EQ(run("down 30 10\nmove 40 44\nup 40 44\n"
                "down 30 10\nmove 40 44\nmove 300 300\nup 300 300\n"
                "down 30 10\nmove 40 76\nup 40 76\n"
                "down 30 10\nmove 40 10\nup 40 10\n"),  // back on the title
            (std::vector<int32_t>{choice(186, 2), 0, 0, 0}));
}

Boolean leave_right_half(Point mouse) { return mouse.h > 320; }

TEST_F(MenusTest, PopUpMenuPlacesTheItemAndTheHookEndsTracking) {
  MenuHandle m = menu(300, "Units", "pixels;inches;cm");
  InsertMenu(m, hierMenu);
  // The menu opens with item 2 at (200, 100): item 3 lies one row lower.
  auto press_and_release_at = [](Point down, Point up) {
    for (auto [kind, where] : {std::pair{host_input_kind::mouse_down, down},
                               std::pair{host_input_kind::mouse_moved, up}, std::pair{host_input_kind::mouse_up, up}}) {
      host_input input = {};
      input.kind = kind;
      input.where = where;
      headless_push_input(input);
    }
    EventRecord event;
    while (!GetNextEvent(mDownMask, &event)) {
    }
  };
  press_and_release_at({205, 110}, {221, 110});
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 2), choice(300, 3));
  press_and_release_at({205, 110}, {221, 400});
  set_menu_tracking_hook(leave_right_half);
  EXPECT_EQ(PopUpMenuSelect(m, 200, 100, 2), 0);
}

}  // namespace

namespace {
// The screen while a menu and its submenu are pulled down, for a look with an image viewer.
TEST_F(MenuBarTest, ShotOfAPulledDownMenu) {
  CheckItem(GetMenuHandle(187), 1, true);
  DisableItem(GetMenuHandle(187), 4);
  std::string edit = std::string(TARNWICK_BINARY_DIR) + "/menus_pulled_down.ppm";
  std::string long_menu = std::string(TARNWICK_BINARY_DIR) + "/menus_scrolled.ppm";
  for (const std::string& file : {edit, long_menu}) std::remove(file.c_str());
  // Edit's Paste is its fifth item (at 92); Paste Into New Image lies beside it, one row lower.
  // The long menu scrolls while the mouse rests on its bottom row.
  run("down 70 10\nmove 80 92\nmove 200 108\nshot " + edit +
      "\nup 70 300\n"
      "down 120 10\nmove 130 460\nmove 130 461\nmove 130 462\nmove 130 440\nshot " +
      long_menu + "\nup 300 300\n");
  for (const std::string& file : {edit, long_menu}) {
    FILE* shot = std::fopen(file.c_str(), "rb");
    ASSERT_NE(shot, nullptr) << file;
    std::fclose(shot);
  }
}
}  // namespace

namespace {
uint32_t pixel(int h, int v) { return the_screen().pixels[v * (the_screen().row_bytes / 4) + h] & 0xFFFFFF; }

TEST_F(MenuBarTest, BarIsWhiteWithABottomLineAndHighlightsInvertTitles) {
  EXPECT_EQ(pixel(600, 5), 0xFFFFFFu);
  EXPECT_EQ(pixel(600, menu_bar_height - 1), 0u);
  EXPECT_EQ(pixel(12, 2), 0xFFFFFFu);  // inside File's title, left of its text
  HiliteMenu(186);
  EXPECT_EQ(pixel(12, 2), 0u);
  HiliteMenu(187);
  EXPECT_EQ(pixel(12, 2), 0xFFFFFFu);
  HiliteMenu(0);
  FlashMenuBar(0);
  EXPECT_EQ(pixel(600, 5), 0u);
  FlashMenuBar(0);

  // A title drawn again later: a disabled menu's title turns grey at the next tick.
  auto has_grey = [] {
    for (int h = 10; h < 50; ++h)
      for (int v = 0; v < menu_bar_height - 1; ++v)
        if (pixel(h, v) != 0 && pixel(h, v) != 0xFFFFFF) return true;
    return false;
  };
  EXPECT_FALSE(has_grey());
  DisableItem(GetMenuHandle(186), 0);
  InvalMenuBar();
  EXPECT_FALSE(has_grey());
  EventRecord event;
  WaitNextEvent(everyEvent, &event, 2, nullptr);
  EXPECT_TRUE(has_grey());
}
}  // namespace
