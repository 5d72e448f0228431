/*
 * Computes where menus and their parts sit on the screen, in global coordinates, from the menu
 * list, the screen size and fixed metrics. CalcMenuSize stores each menu's natural width and
 * height; the placement functions build a menu_view whose box is clamped onto the screen and
 * limited to the rows that fit; and the hit and rectangle functions map between rows of that box
 * and item numbers. A scrolled view gives its first row to an up arrow and, when items remain
 * below, its last row to a down arrow, and the functions here count rows the same way.
 */
#include "toolbox/menus/menu_layout.h"

#include <algorithm>

#include "toolbox/menus/menu_items.h"
#include "toolbox/menus/menu_list.h"
#include "toolbox/screen.h"

namespace {
constexpr int16_t first_title_left = 10;
constexpr int16_t text_right_margin = 10;
constexpr int16_t key_column_gap = 20;  // between an item's text and its Command key
constexpr int16_t submenu_arrow_room = 16;
constexpr int16_t screen_margin = 4;  // a menu keeps off the screen's edges

int16_t items_of(MenuHandle menu) { return CountMenuItems(menu); }

int16_t title_width(MenuHandle menu) { return font_string_width(menu_text_spec(), (**menu).menuData); }

// The box's height: all items, or as many as the screen below the menu bar holds.
int16_t box_height(MenuHandle menu) {
  int room = the_screen().height - menu_bar_height - screen_margin;
  // Never fewer than 3 rows. Example: if room is 300 pixels, 18 rows fit, so a 25-item menu gets a
  // 288-pixel box and scrolls.
  int rows = std::max(room / menu_item_height, 3);
  return int16_t(std::min<int>(items_of(menu), rows) * menu_item_height);
}

// Moves a box of the given size into the screen below the menu bar, keeping its top left
// where it can.
Rect fit_on_screen(int16_t top, int16_t left, int16_t width, int16_t height) {
  int right_limit = the_screen().width - screen_margin;
  int bottom_limit = the_screen().height - screen_margin;
  // The left edge moves in so the right edge stays inside the margin, then is kept at least 1, so
  // a box wider than the screen starts at 1 and runs off the right.
  int l = std::max<int>(std::min<int>(left, right_limit - width), 1);
  // The top likewise keeps the bottom inside the margin but never rises above the row just below
  // the menu bar.
  int t = std::max<int>(std::min<int>(top, bottom_limit - height), menu_bar_height + 1);
  return {int16_t(t), int16_t(l), int16_t(t + height), int16_t(l + width)};
}

int16_t first_shown_slot(const menu_view& view) { return menu_view_has_up_arrow(view) ? 1 : 0; }

int16_t rows_of(const menu_view& view) { return int16_t((view.box.bottom - view.box.top) / menu_item_height); }

// How many items show in the box at its scroll.
int16_t shown_items(const menu_view& view) {
  int16_t room = int16_t(rows_of(view) - first_shown_slot(view));
  int16_t left = int16_t(items_of(view.menu) - view.scroll);
  // When more items remain than free rows, one of those rows goes to the down arrow. Example: 18
  // rows, 25 items: at scroll 0 items 1 to 17 show; at scroll 5 the up arrow takes a row and items
  // 6 to 21 show.
  return left > room ? int16_t(room - 1) : left;
}
}  // namespace

text_spec menu_text_spec(Style face) { return {systemFont, 12, face}; }

void CalcMenuSize(MenuHandle theMenu) {
  if (!theMenu) return;
  int16_t width = 0;
  for (int16_t i = 1; i <= items_of(theMenu); ++i) {
    const menu_item& item = *menu_item_at(theMenu, i);
    int w = menu_text_left + font_string_width(menu_text_spec(item.style), item.text) + text_right_margin;
    if (item.key == hMenuCmd) {
      w += submenu_arrow_room;
    } else if (item.key > ' ') {
      // The key column is measured from the box's right edge and takes the place of the text's
      // right margin.
      w += key_column_gap + menu_key_column - text_right_margin;
    }
    // Widths are clamped to 16 bits; an empty menu gets width 0 and height 0.
    width = int16_t(std::max<int>(width, std::min(w, 32767)));
  }
  (**theMenu).menuWidth = width;
  (**theMenu).menuHeight = int16_t(std::min(items_of(theMenu) * menu_item_height, 32767));
}

Rect menu_title_rect(size_t index) {
  const std::vector<MenuHandle>& bar = the_menu_list().bar;
  if (index >= bar.size()) return {0, 0, 0, 0};
  int16_t left = first_title_left;
  // Titles sit side by side from x 10, each as wide as its text plus padding on both sides, so a
  // title's left edge is the sum of the titles before it.
  for (size_t i = 0; i < index; ++i) left = int16_t(left + title_width(bar[i]) + 2 * menu_title_padding);
  return {0, left, int16_t(menu_bar_height - 1), int16_t(left + title_width(bar[index]) + 2 * menu_title_padding)};
}

int menu_title_at(Point global) {
  // Only points within the bar's rows hit a title; each title includes its left edge and excludes
  // its right.
  if (global.v < 0 || global.v >= menu_bar_height) return -1;
  for (size_t i = 0; i < the_menu_list().bar.size(); ++i) {
    Rect r = menu_title_rect(i);
    if (global.h >= r.left && global.h < r.right) return int(i);
  }
  return -1;
}

menu_view menu_below_title(MenuHandle menu, const Rect& title) {
  // fit_on_screen moves the requested top one row lower, so the box starts at menu_bar_height+1
  // and its frame line, one pixel outside, lies at menu_bar_height.
  return {menu, fit_on_screen(menu_bar_height, int16_t(title.left + 1), (**menu).menuWidth, box_height(menu)), 0};
}

menu_view submenu_beside(MenuHandle menu, const Rect& parent_item, const Rect& parent_box) {
  int16_t width = (**menu).menuWidth;
  int16_t left = int16_t(parent_box.right + 1);
  // Opens right of the parent's box, or flips to its left when the right side would pass the
  // margin; fit_on_screen then clamps either choice.
  if (left + width > the_screen().width - screen_margin) left = int16_t(parent_box.left - width - 1);
  return {menu, fit_on_screen(parent_item.top, left, width, box_height(menu)), 0};
}

menu_view popup_menu_at(MenuHandle menu, int16_t top, int16_t left, int16_t item) {
  item = std::clamp<int16_t>(item, 1, std::max<int16_t>(items_of(menu), 1));
  // Places the box so the chosen item's row starts at `top`: item 3 at top 100 puts the box top at
  // 68. Clamping may shift it, and the view starts unscrolled.
  int16_t box_top = int16_t(top - (item - 1) * menu_item_height);
  return {menu, fit_on_screen(box_top, left, (**menu).menuWidth, box_height(menu)), 0};
}

Rect menu_view_area(const menu_view& view) {
  // One pixel of frame above and left; frame plus one pixel of shadow below and right.
  return {int16_t(view.box.top - 1), int16_t(view.box.left - 1), int16_t(view.box.bottom + 2),
          int16_t(view.box.right + 2)};
}

bool menu_view_has_up_arrow(const menu_view& view) { return view.scroll > 0; }

bool menu_view_has_down_arrow(const menu_view& view) {
  return items_of(view.menu) - view.scroll > rows_of(view) - first_shown_slot(view);
}

Rect menu_view_arrow_rect(const menu_view& view, bool down) {
  int16_t top = down ? int16_t(view.box.bottom - menu_item_height) : view.box.top;
  return {top, view.box.left, int16_t(top + menu_item_height), view.box.right};
}

menu_hit menu_view_hit(const menu_view& view, Point global) {
  const Rect& b = view.box;
  if (global.h < b.left || global.h >= b.right || global.v < b.top || global.v >= b.bottom) return {};
  // The row within the box; arrows are checked first, so they take precedence over items.
  int16_t slot = int16_t((global.v - b.top) / menu_item_height);
  if (slot == 0 && menu_view_has_up_arrow(view)) return {menu_part::up_arrow, 0};
  if (slot == rows_of(view) - 1 && menu_view_has_down_arrow(view)) return {menu_part::down_arrow, 0};
  int16_t index = int16_t(slot - first_shown_slot(view));
  // Empty rows below the last item of a short box hit nothing.
  if (index < 0 || index >= shown_items(view)) return {};
  return {menu_part::item, int16_t(view.scroll + index + 1)};
}

bool menu_view_item_rect(const menu_view& view, int16_t item, Rect* r) {
  int16_t index = int16_t(item - 1 - view.scroll);
  if (index < 0 || index >= shown_items(view)) return false;
  int16_t top = int16_t(view.box.top + (first_shown_slot(view) + index) * menu_item_height);
  *r = {top, view.box.left, int16_t(top + menu_item_height), view.box.right};
  return true;
}

int16_t menu_view_scroll_showing(const menu_view& view, int16_t item) {
  menu_view v = view;
  Rect ignored;
  // Tries each scroll from 0 up and returns the first that shows the item, or 0 if none does.
  // Example: 18 rows and 25 items first show item 20 at scroll 4, with items 5 to 20.
  for (v.scroll = 0; v.scroll < items_of(v.menu); ++v.scroll)
    if (menu_view_item_rect(v, item, &ignored)) return v.scroll;
  return 0;
}
