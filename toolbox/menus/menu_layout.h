// Where menus lie on the screen: the titles across the menu bar, a menu's box below its title,
// beside its parent item or around a pop-up point, and the items within a box that may be
// scrolled. Drawing, tracking and the script command all place menus through these.
#pragma once

#include "toolbox/menus.h"
#include "toolbox/quickdraw/fonts/fonts.h"

constexpr int16_t menu_item_height = 16;
constexpr int16_t menu_item_baseline = 12;  // from the item's top
constexpr int16_t menu_text_left = 14;      // the mark column comes first
constexpr int16_t menu_key_column = 34;     // the Command glyph and key, from the box's right
constexpr int16_t menu_key_left = 13;       // the key's left from the glyph's
constexpr int16_t menu_title_padding = 8;   // either side of a title's text
constexpr int16_t menu_title_baseline = 14;
// The scroll arrows of a long menu scroll one item every so many ticks while the mouse is on them.
constexpr uint32_t menu_scroll_ticks = 2;

// Menus are drawn in the system font at 12 points.
text_spec menu_text_spec(Style face = normal);

// The title of the bar's menu at index, in global coordinates, or empty when none.
Rect menu_title_rect(size_t index);
// The index of the bar's menu whose title holds the point, or -1.
int menu_title_at(Point global);

// A menu shown on the screen: its box (the items' area, inside its frame) and how many items
// are scrolled off its top.
struct menu_view {
  MenuHandle menu = nullptr;
  Rect box = {};
  int16_t scroll = 0;
};

menu_view menu_below_title(MenuHandle menu, const Rect& title);
menu_view submenu_beside(MenuHandle menu, const Rect& parent_item, const Rect& parent_box);
menu_view popup_menu_at(MenuHandle menu, int16_t top, int16_t left, int16_t item);

// The screen area a menu covers: its box, frame and shadow.
Rect menu_view_area(const menu_view& view);

enum class menu_part : uint8_t { none, item, up_arrow, down_arrow };
struct menu_hit {
  menu_part part = menu_part::none;
  int16_t item = 0;
};
bool menu_view_has_up_arrow(const menu_view& view);
bool menu_view_has_down_arrow(const menu_view& view);
menu_hit menu_view_hit(const menu_view& view, Point global);
// The rectangle of a shown item; false when it is scrolled out of the box.
bool menu_view_item_rect(const menu_view& view, int16_t item, Rect* r);
// The rows of the up and down arrows.
Rect menu_view_arrow_rect(const menu_view& view, bool down);
// The fewest items scrolled off the top that show the item.
int16_t menu_view_scroll_showing(const menu_view& view, int16_t item);
