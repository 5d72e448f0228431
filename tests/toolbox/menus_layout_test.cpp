// Where menus open: below titles, beside parent items, around pop-up points, kept on the screen.
#include "tests/toolbox/menus_fixture.h"
#include "toolbox/menus/menu_layout.h"

namespace {

TEST_F(MenusTest, SubmenusOpenBesideTheirItemOrLeftWhenTheScreenEnds) {
  MenuHandle sub = menu(2, "Sub", "One;Two");
  Rect parent_box = {20, 100, 100, 200}, item = {36, 100, 52, 200};
  menu_view right = submenu_beside(sub, item, parent_box);
  // The parent's right edge is 200, so the submenu starts one pixel past it, at 201, level with
  // the item's top of 36.
  EXPECT_EQ(right.box.left, 201);
  EXPECT_EQ(right.box.top, 36);
  Rect far_box = {20, 560, 100, 636}, far_item = {36, 560, 52, 636};
  menu_view left = submenu_beside(sub, far_item, far_box);
  // A parent ending at 636 leaves no room on the right, so the submenu ends at 559, one pixel left
  // of the parent's left edge at 560.
  EXPECT_EQ(left.box.right, 559);
  Rect low_item = {470, 100, 486, 200};
  // An item near the bottom pulls the submenu up so that it ends at or above 480.
  EXPECT_LE(submenu_beside(sub, low_item, parent_box).box.bottom, 480);
}

TEST_F(MenusTest, PopUpsPutTheItemAtThePointAndScrollWhenLong) {
  MenuHandle m = menu(3, "Units", "pixels;inches;cm");
  // The point is given vertical first, then horizontal, and item 3's rectangle must start exactly
  // there.
  menu_view v = popup_menu_at(m, 200, 100, 3);
  Rect r;
  ASSERT_TRUE(menu_view_item_rect(v, 3, &r));
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.left, 100);
  v = popup_menu_at(m, 22, 100, 3);  // no room above: the menu stays below the menu bar
  EXPECT_GT(v.box.top, menu_bar_height);

  MenuHandle long_menu = menu(4, "Long", "");
  Str255 text;
  for (int i = 1; i <= 100; ++i) AppendMenu(long_menu, *pstr("Item " + std::to_string(i), &text));
  // A hundred items cannot fit above 480, so the box is cut short. It must scroll to reach item
  // 90, and once scrolled an up arrow takes the box's top rows.
  v = popup_menu_at(long_menu, 100, 10, 90);
  EXPECT_LE(v.box.bottom, 480);
  v.scroll = menu_view_scroll_showing(v, 90);
  EXPECT_TRUE(menu_view_item_rect(v, 90, &r));
  EXPECT_TRUE(menu_view_has_up_arrow(v));
  EXPECT_EQ(menu_view_hit(v, {int16_t(v.box.top + 2), 20}).part, menu_part::up_arrow);
  EXPECT_EQ(menu_view_hit(v, {int16_t((r.top + r.bottom) / 2), 20}).item, 90);
}

}  // namespace
