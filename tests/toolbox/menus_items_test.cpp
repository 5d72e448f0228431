// Menus and their items: metacharacters, enable flags, marks, keys, texts and sizes.
#include "tests/toolbox/menus_fixture.h"

namespace {

TEST_F(MenusTest, AppendMenuReadsMetacharacters) {
  // Both ';' and the '\r' before Last end an item, giving 7 items. '/N' sets the key, '(' disables
  // the item, '<B<I' adds bold and italic, and '!*' sets the mark '*'. '^3' is taken out of
  // Open...'s text with no key or mark, as the table below expects.
  MenuHandle m = menu(1, "File", "New/N;Open...^3;(Save;(-;Bold<B<I;Marked!*\rLast");
  ASSERT_EQ(CountMenuItems(m), 7);
  const struct {
    int16_t item;
    const char* text;
    int16_t key, mark;
    Style style;
    bool enabled;
  } expected[] = {
      {1, "New", 'N', 0, normal, true}, {2, "Open...", 0, 0, normal, true},     {3, "Save", 0, 0, normal, false},
      {4, "-", 0, 0, normal, false},    {5, "Bold", 0, 0, bold | italic, true}, {6, "Marked", 0, '*', normal, true},
      {7, "Last", 0, 0, normal, true},
  };
  for (const auto& e : expected) {
    int16_t key, mark;
    Style style;
    GetItemCmd(m, e.item, &key);
    GetItemMark(m, e.item, &mark);
    GetItemStyle(m, e.item, &style);
    EXPECT_EQ(item_text(m, e.item), e.text) << e.item;
    EXPECT_EQ(key, e.key) << e.item;
    EXPECT_EQ(mark, e.mark) << e.item;
    EXPECT_EQ(style, e.style) << e.item;
    // Bit 0 of enableFlags stands for the whole menu and bit n for item n, so item 3's flag is
    // (flags >> 3) & 1.
    EXPECT_EQ(((**m).enableFlags >> e.item) & 1, e.enabled ? 1 : 0) << e.item;
  }
}

TEST_F(MenusTest, InsertAndDeleteKeepEachItemsEnableFlag) {
  MenuHandle m = menu(1, "M", "A;(B;C");
  Str255 text;
  InsertMenuItem(m, *pstr("(X;Y", &text), 1);  // A X Y B C
  EXPECT_EQ(item_text(m, 2), "X");
  EXPECT_EQ(item_text(m, 4), "B");
  uint32_t flags = uint32_t((**m).enableFlags);
  EXPECT_EQ(flags & 0x3F, 0b101011u);  // menu, A, Y, C enabled; X and B not
  DeleteMenuItem(m, 2);                // A Y B C
  EXPECT_EQ(item_text(m, 2), "Y");
  // Deleting X shifts the higher flags down one place: menu, A, Y, B, C read from bit 0 as 1, 1,
  // 1, 0, 1.
  EXPECT_EQ(uint32_t((**m).enableFlags) & 0x1F, 0b10111u);
  DeleteMenuItem(m, 9);  // no such item: nothing changes
  EXPECT_EQ(CountMenuItems(m), 4);
  InsertMenuItem(m, *pstr("Z", &text), 99);  // past the end: appended
  EXPECT_EQ(item_text(m, 5), "Z");
}

// Each of the forty appended items starts disabled by '('. Bit 31 holds item 31's flag, and the
// call for item 35 must not disturb it or bit 0, which the checks below read.
TEST_F(MenusTest, ItemsAbove31AreAlwaysEnabledAndItemZeroIsTheMenu) {
  MenuHandle m = menu(1, "Long", "");
  Str255 text;
  for (int i = 1; i <= 40; ++i) AppendMenu(m, *pstr("(Item " + std::to_string(i), &text));
  EXPECT_FALSE(((**m).enableFlags >> 31) & 1);
  DisableItem(m, 35);
  EnableItem(m, 31);
  EXPECT_EQ(((**m).enableFlags >> 31) & 1, 1);
  // Item number 0 addresses the menu's own flag in bit 0.
  DisableItem(m, 0);
  EXPECT_EQ((**m).enableFlags & 1, 0);
  EnableItem(m, 0);
  EXPECT_EQ((**m).enableFlags & 1, 1);
}

TEST_F(MenusTest, ItemTextsMarksAndKeysSetDirectly) {
  MenuHandle m = menu(1, "M", "One;Two");
  Str255 text;
  SetMenuItemText(m, 1, *pstr("Undo (Paint);/Z", &text));  // no metacharacters here
  EXPECT_EQ(item_text(m, 1), "Undo (Paint);/Z");
  CheckItem(m, 2, true);
  int16_t mark;
  GetItemMark(m, 2, &mark);
  EXPECT_EQ(mark, checkMark);
  CheckItem(m, 2, false);
  GetItemMark(m, 2, &mark);
  EXPECT_EQ(mark, noMark);
  EXPECT_EQ(item_text(m, 3), "");  // no such item
  GetItemMark(m, 3, &mark);
  EXPECT_EQ(mark, noMark);
}

TEST_F(MenusTest, MenuSizeMakesRoomForKeysAndSubmenuArrows) {
  MenuHandle plain = menu(1, "M", "Open");
  MenuHandle keyed = menu(2, "M", "Open/O");
  // One item makes the menu 16 pixels high. A Command key must widen it by more than 20 pixels,
  // while the submenu marker hMenuCmd widens it by less.
  EXPECT_EQ((**plain).menuHeight, 16);
  EXPECT_GT((**keyed).menuWidth, (**plain).menuWidth + 20);
  int16_t plain_width = (**plain).menuWidth;
  SetItemCmd(plain, 1, hMenuCmd);
  EXPECT_GT((**plain).menuWidth, plain_width);
  EXPECT_LT((**plain).menuWidth, (**keyed).menuWidth);
}

TEST_F(MenusTest, MenuListOrderAndCopies) {
  MenuHandle a = menu(10, "A", "x"), b = menu(11, "B", "x"), c = menu(12, "C", "x"), sub = menu(20, "S", "x");
  // InsertMenu with 0 appends to the bar, and with a menu id it inserts before that menu, so B
  // lands before C (A B C). hierMenu lists a menu as a submenu, which GetMenuHandle also finds.
  InsertMenu(a, 0);
  InsertMenu(c, 0);
  InsertMenu(b, 12);  // before C
  InsertMenu(sub, hierMenu);
  InsertMenu(a, 0);  // already there: left alone
  EXPECT_EQ(GetMenuHandle(20), sub);
  EXPECT_EQ(GetMHandle(11), b);
  // The saved handle outlives DeleteMenu and ClearMenuBar, and SetMenuBar restores from it both
  // the bar menus and the submenu.
  Handle saved = GetMenuBar();
  ASSERT_NE(saved, nullptr);
  DeleteMenu(11);
  EXPECT_EQ(GetMenuHandle(11), nullptr);
  ClearMenuBar();
  EXPECT_EQ(GetMenuHandle(10), nullptr);
  SetMenuBar(saved);
  EXPECT_EQ(GetMenuHandle(11), b);
  EXPECT_EQ(GetMenuHandle(20), sub);
  // A 3-byte handle lacks the form of a saved menu list, so SetMenuBar must refuse it.
  Handle junk = NewHandle(3);
  ClearMenuBar();
  SetMenuBar(junk);  // not a menu list: nothing changes
  EXPECT_EQ(GetMenuHandle(10), nullptr);
  DisposeHandle(junk);
  DisposeHandle(saved);
  EXPECT_FALSE(SystemEdit(3));

  // A menu disposed while still listed leaves the list.
  MenuHandle popup = make_menu(30, "Popup", "x");
  // Once the menu is listed as a submenu, DisposeMenu must also take it off the list, or
  // GetMenuHandle(30) would hand back the disposed handle.
  InsertMenu(popup, hierMenu);
  DisposeMenu(popup);
  EXPECT_EQ(GetMenuHandle(30), nullptr);
}

}  // namespace
