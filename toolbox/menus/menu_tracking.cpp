// Choosing with the mouse: the menus pulled down from the bar or popped up, their submenus and
// scrolling, followed until the button is released.
#include <utility>
#include <vector>

#include "toolbox/events/events.h"
#include "toolbox/menus/menu_drawing.h"
#include "toolbox/menus/menu_items.h"
#include "toolbox/menus/menu_list.h"

namespace {
// When set, called with each mouse point before it is tracked; returning true ends the tracking
// with no choice.
menu_tracking_hook tracking_hook = nullptr;

// One shown menu level; beneath keeps the screen pixels it covers, which closing it puts back.
struct open_menu {
  menu_view view;
  int16_t hilited = 0;  // an enabled item, 0 for none
  saved_screen_area beneath;
  menu_part arrow = menu_part::none;  // the scroll arrow under the mouse
  // The tick the mouse came onto the arrow, and how many scrolls have happened since then.
  uint32_t arrow_since = 0;
  uint32_t arrow_scrolls = 0;
};

// The menus shown, the one pulled down from the bar (or popped up) first.
struct menu_tracker {
  // A stack of levels, indexed by depth; only the last is ever removed, so each saved area is
  // restored after the menus drawn over it are gone.
  std::vector<open_menu> open;
  bool from_bar = false;
  // -1 until a title of the bar has been pulled down.
  int bar_index = -1;
};

void open_level(menu_tracker& t, const menu_view& view) {
  open_menu m;
  m.view = view;
  // Saved before drawing, so that restoring gives back what lay under the menu.
  m.beneath = save_screen_area(menu_view_area(view));
  draw_menu_view(view, 0);
  t.open.push_back(std::move(m));
}

void close_levels_from(menu_tracker& t, size_t level) {
  while (t.open.size() > level) {
    restore_screen_area(t.open.back().beneath);
    t.open.pop_back();
  }
}

void set_hilite(open_menu& m, int16_t item) {
  // Disabled items and dividers are never highlighted; they count as no item.
  if (item && (!menu_item_enabled(m.view.menu, item) || menu_item_is_divider(*menu_item_at(m.view.menu, item)))) {
    item = 0;
  }
  if (m.hilited == item) return;
  if (m.hilited) draw_menu_item(m.view, m.hilited, false);
  m.hilited = item;
  if (item) draw_menu_item(m.view, item, true);
}

void set_bar_hilite(int16_t menu_id) {
  menu_list& list = the_menu_list();
  if (list.hilited_id == menu_id) return;
  // Inverting toggles, so the old title is inverted back before the new one is inverted.
  if (list.hilited_id) invert_menu_title(list.hilited_id);
  list.hilited_id = menu_id;
  if (menu_id) invert_menu_title(menu_id);
}

void pull_down(menu_tracker& t, int index) {
  close_levels_from(t, 0);
  t.bar_index = index;
  MenuHandle menu = the_menu_list().bar[size_t(index)];
  set_bar_hilite((**menu).menuID);
  // A menu with no items highlights its title but opens nothing.
  if (CountMenuItems(menu) > 0) open_level(t, menu_below_title(menu, menu_title_rect(size_t(index))));
}

// While the mouse rests on a scroll arrow the menu scrolls one item every menu_scroll_ticks,
// the first at once.
void follow_arrow(open_menu& m, menu_part arrow) {
  uint32_t now = TickCount();
  if (m.arrow != arrow) {
    m.arrow = arrow;
    m.arrow_since = now;
    m.arrow_scrolls = 0;
  }
  // Say menu_scroll_ticks is 6: after 13 ticks on the arrow, due = 1 + 13 / 6 = 3 scrolls in all.
  // The loop stops early once the menu cannot scroll further that way.
  uint32_t due = 1 + (now - m.arrow_since) / menu_scroll_ticks;
  for (; m.arrow_scrolls < due; ++m.arrow_scrolls) {
    bool down = arrow == menu_part::down_arrow;
    if (down ? !menu_view_has_down_arrow(m.view) : !menu_view_has_up_arrow(m.view)) break;
    m.view.scroll = int16_t(m.view.scroll + (down ? 1 : -1));
    draw_menu_view(m.view, m.hilited);
  }
}

void track_point(menu_tracker& t, Point pt) {
  // In the bar's strip, a new title pulls down its menu; on the same title or between titles,
  // submenus close and the first menu loses its highlight.
  if (t.from_bar && pt.v < menu_bar_height) {
    int index = menu_title_at(pt);
    if (index >= 0 && index != t.bar_index) {
      pull_down(t, index);
    } else if (!t.open.empty()) {
      close_levels_from(t, 1);
      set_hilite(t.open[0], 0);
    }
    return;
  }
  size_t level = t.open.size();
  menu_hit hit;
  while (level > 0 && hit.part == menu_part::none) hit = menu_view_hit(t.open[--level].view, pt);
  if (hit.part == menu_part::none) {
    // Outside every menu, only the deepest one loses its highlight; open submenus stay.
    if (!t.open.empty()) set_hilite(t.open.back(), 0);
    return;
  }
  open_menu& m = t.open[level];
  if (hit.part != menu_part::item) {
    close_levels_from(t, level + 1);
    set_hilite(m, 0);
    follow_arrow(m, hit.part);
    return;
  }
  // Leaving the arrow resets its timer, so coming back scrolls at once again.
  m.arrow = menu_part::none;
  set_hilite(m, hit.item);
  MenuHandle submenu = m.hilited ? menu_item_submenu(m.view.menu, m.hilited) : nullptr;
  // The highlighted item's submenu is already open: only the levels below it close.
  if (t.open.size() > level + 1 && t.open[level + 1].view.menu == submenu) {
    close_levels_from(t, level + 2);
    return;
  }
  close_levels_from(t, level + 1);
  Rect item_rect;
  // The submenu opens only when the item's rectangle is found in the view.
  if (submenu && CountMenuItems(submenu) > 0 && menu_view_item_rect(m.view, m.hilited, &item_rect)) {
    open_level(t, submenu_beside(submenu, item_rect, m.view.box));
  }
}

// Follows the mouse until the button is released (or the hook ends the tracking) and answers
// the item then highlighted in the last menu shown.
int32_t track_menus(menu_tracker& t, Point start) {
  Point pt = start;
  bool ended_by_hook = false;
  // After release the point is tracked once more, so the release position decides the choice.
  for (bool down = true;;) {
    if (tracking_hook && tracking_hook(pt)) {
      ended_by_hook = true;
      break;
    }
    track_point(t, pt);
    if (!down) break;
    down = StillDown();
    GetMouse(&pt);
  }
  int32_t choice = 0;
  if (!ended_by_hook && !t.open.empty()) {
    const open_menu& last = t.open.back();
    if (last.hilited && !menu_item_submenu(last.view.menu, last.hilited)) {
      // Menu ID in the high 16 bits and item in the low: menu 128, item 3 gives 0x00800003. An
      // item that opens a submenu gives 0.
      choice = int32_t((uint32_t(uint16_t((**last.view.menu).menuID)) << 16) | uint16_t(last.hilited));
    }
  }
  close_levels_from(t, 0);
  return choice;
}
}  // namespace

int32_t MenuSelect(Point startPt) {
  menu_port_scope scope;
  menu_tracker t;
  t.from_bar = true;
  int32_t choice = track_menus(t, startPt);
  // A choice leaves its title highlighted; with no choice the bar's highlight is cleared.
  if (choice == 0) set_bar_hilite(0);
  return choice;
}

int32_t PopUpMenuSelect(MenuHandle menu, int16_t top, int16_t left, int16_t popUpItem) {
  if (!menu) return 0;
  CalcMenuSize(menu);
  menu_port_scope scope;
  menu_tracker t;
  menu_view view = popup_menu_at(menu, top, left, popUpItem);
  // Scrolled so that popUpItem is in view.
  view.scroll = menu_view_scroll_showing(view, popUpItem);
  open_level(t, view);
  Point start;
  // Tracking starts from the mouse's current position, not from top and left.
  GetMouse(&start);
  return track_menus(t, start);
}

void set_menu_tracking_hook(menu_tracking_hook hook) { tracking_hook = hook; }

void menus_reset() {
  ClearMenuBar();
  tracking_hook = nullptr;
}
