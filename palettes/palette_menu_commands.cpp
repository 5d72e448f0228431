/*
 * Registers the palette commands of several menus as one table of entries, each giving a menu, a
 * first and last item, an enable test and a handler. The rows that put a drawer page in a window
 * of its own are template instances: each looks up its palette, page and anchor in
 * drawer_window_rows at call time. The colour mode items write the preference, redraw the colour
 * palette and its visible torn-off copies, and then reset the menu's check marks. Window items 10
 * to 13 find their floating window by walking the window object ring on every test and every
 * click.
 */
#include "palettes/palette_menu_commands.h"

#include "materials/colour_display_mode.h"
#include "palettes/arrange_palettes.h"
#include "palettes/control_tables.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_windows.h"
#include "palettes/torn_off_pages.h"
#include "shell/main_loop/window_objects.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/menu_queries.h"
#include "shell/preferences.h"
#include "shell/program_state.h"
#include "shell/resource_ids.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Palette 3 is the colour palette, and a window showing one of its pages carries -3. Radio group 3
// picks its control set. New page windows sit 16 pixels down and right of their anchor.
constexpr int16_t colour_palette = 3, colour_selector_group = 3, anchor_offset = 16;

// Null when no palette has that number.
palette_record* palette(int16_t n) { return table_entry(palette_tables.palette_by_number, n); }

// The rows that show a page in a window of its own: the page s of palette p, placed beside
// palette a.
struct drawer_window_row {
  // Page s of palette p, shown beside anchor palette a; menu and item are the key that row_of
  // matches.
  int16_t menu, item, palette, page, anchor;
};
constexpr drawer_window_row drawer_window_rows[] = {
    {brush_drawers_menu, 1, 4, 1, 2}, {brush_drawers_menu, 2, 4, 2, 2}, {brush_drawers_menu, 3, 7, 3, 2},
    {brush_drawers_menu, 5, 7, 2, 2}, {brush_drawers_menu, 6, 7, 4, 2}, {image_hose_menu, 1, 4, 5, 2},
    {colour_menu, 5, 3, 8, 3},        {colour_menu, 8, 3, 9, 3},        {objects_menu, 4, 3, 10, 3},
    {objects_menu, 5, 3, 11, 3},      {frisket_menu, 1, 6, 10, 6},      {shapes_menu, 1, 6, 11, 6},
};

// A linear search on each call. Every instance registered in commands has a matching row, so the
// fallback to the first row is not reached by them.
template <int16_t menu, int16_t item>
const drawer_window_row& row_of() {
  for (const drawer_window_row& row : drawer_window_rows)
    if (row.menu == menu && row.item == item) return row;
  return drawer_window_rows[0];
}
template <int16_t menu, int16_t item>
bool has_drawer_window() {
  const drawer_window_row& row = row_of<menu, item>();
  // Enabled only when the anchor palette exists and drawer_window_available holds for the row's
  // palette and page.
  return palette(row.anchor) != nullptr && drawer_window_available(row.palette, row.page);
}
template <int16_t menu, int16_t item>
void drawer_window_command(int16_t, EventModifiers) {
  const drawer_window_row& row = row_of<menu, item>();
  show_drawer_window(row.palette, row.page, row.anchor);
}
template <int16_t menu, int16_t item>
constexpr menu_command_entry drawer_window_entry() {
  // First and last item are the same, so each entry covers one menu item.
  return {menu, item, item, has_drawer_window<menu, item>, drawer_window_command<menu, item>};
}

// Colour items 1 to 3: the mode is item - 1, and the marks follow it.
void check_colour_mode_items() {
  MenuHandle menu = GetMenuHandle(colour_menu);
  if (menu == nullptr) return;
  const int16_t mode = palette_neighbours.colour_display_mode();
  for (int16_t item = 1; item <= 3; ++item) CheckItem(menu, item, item == mode + 1);
}

// The entry covers items 1 to 3, so the mode written is 0 to 2. Control set 1 is redrawn only
// while selector group 3 is at 0. Torn-off colour pages are synced only when they are visible and
// in state 1, 6 or 7.
void colour_display_mode_command(int16_t item, EventModifiers) {
  set_color_display_mode(preferences, int16_t(item - 1), preferences_file);
  palette_record* colours = palette(colour_palette);
  const radio_group_record* selector = table_entry(palette_tables.radio_group_by_number, colour_selector_group);
  if (colours != nullptr && selector != nullptr && selector->value == 0) redraw_control_set(colours, 1, false);
  if (palette_ring_made())
    for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
      auto* torn_off = reinterpret_cast<palette_record*>(node);
      const int16_t s = torn_off->current_state;
      if (torn_off->number == -colour_palette && torn_off->window != nullptr &&
          reinterpret_cast<WindowPeek>(torn_off->window)->visible && (s == 1 || s == 6 || s == 7))
        sync_palette(torn_off);
    }
  palette_neighbours.draw_color_wheel();
  check_colour_mode_items();
}

// Arrange Palettes needs palettes to arrange.
bool has_palettes() { return palette_ring_made() && palette_ring.next != &palette_ring; }
void arrange_palettes_command(int16_t, EventModifiers) { arrange_palettes(); }

// Window items 10 to 13 show or hide the floating window that has the item.
floating_window_object* window_of_item(int16_t item) {
  // A null ring gives null. The walk starts after the ring's head and returns the first floating
  // window whose menu_item matches.
  for (window_object* at = window_object_ring ? window_object_ring->next : nullptr; at && at != window_object_ring;
       at = at->next)
    if (is_kind_of(at, floating_window_class) && static_cast<floating_window_object*>(at)->menu_item == item)
      return static_cast<floating_window_object*>(at);
  return nullptr;
}
template <int16_t item>
bool has_window_of_item() {
  return window_of_item(item) != nullptr;
}
void toggle_window_of_item(int16_t item, EventModifiers) {
  // Nothing happens when no window has the item.
  if (floating_window_object* object = window_of_item(item)) object->toggle(object);
}

// The colour row spans items 1 to 3 with one handler, which takes the mode from the item it is
// given.
constexpr menu_command_entry commands[] = {
    {window_menu, 2, 2, has_palettes, arrange_palettes_command},
    {window_menu, 10, 10, has_window_of_item<10>, toggle_window_of_item},
    {window_menu, 11, 11, has_window_of_item<11>, toggle_window_of_item},
    {window_menu, 12, 12, has_window_of_item<12>, toggle_window_of_item},
    {window_menu, 13, 13, has_window_of_item<13>, toggle_window_of_item},
    {colour_menu, 1, 3, nullptr, colour_display_mode_command},
    drawer_window_entry<brush_drawers_menu, 1>(),
    drawer_window_entry<brush_drawers_menu, 2>(),
    drawer_window_entry<brush_drawers_menu, 3>(),
    drawer_window_entry<brush_drawers_menu, 5>(),
    drawer_window_entry<brush_drawers_menu, 6>(),
    drawer_window_entry<image_hose_menu, 1>(),
    drawer_window_entry<colour_menu, 5>(),
    drawer_window_entry<colour_menu, 8>(),
    drawer_window_entry<objects_menu, 4>(),
    drawer_window_entry<objects_menu, 5>(),
    drawer_window_entry<frisket_menu, 1>(),
    drawer_window_entry<shapes_menu, 1>(),
};

}  // namespace

void register_palette_menu_commands() {
  register_menu_commands(commands);
  // Lets the menu code refresh the colour mode checks whenever it needs to.
  menu_neighbours.check_color_mode_menu = check_colour_mode_items;
}

// False for an unknown palette. Otherwise true when the palette still holds page s, or when a
// torn-off window shows it.
bool drawer_window_available(int16_t p, int16_t s) {
  palette_record* parent = palette(p);
  if (parent == nullptr) return false;
  return find_palette_state(parent, s) != nullptr || torn_off_palette(p, s) != nullptr;
}

// Two paths. When the page is still in its palette, a new window opens at the anchor's top-left in
// global coordinates plus 16; this needs the anchor's window. For example, with the corner at (40,
// 600) and a page 150 wide, the window's top-left is (56, 616) and its right edge is 766. Its
// height is the page height less selector_strip_height.
void show_drawer_window(int16_t p, int16_t s, int16_t a) {
  palette_record* parent = palette(p);
  palette_record* anchor = palette(a);
  if (parent == nullptr) return;
  if (state_record* page = find_palette_state(parent, s)) {
    if (anchor == nullptr || anchor->window == nullptr) return;
    SetPort(anchor->window);
    Point corner = {0, 0};
    LocalToGlobal(&corner);
    const int16_t height = int16_t(page_height(page->closed, page->closed_height, page->open_height) - selector_strip_height);
    const Rect place = {int16_t(corner.v + anchor_offset), int16_t(corner.h + anchor_offset),
                        int16_t(corner.v + anchor_offset + height), int16_t(corner.h + anchor_offset + page->width)};
    new_palette_window(parent, s, &place);
    return;
  }
  // Otherwise every visible window of number -p that shows page s is brought to the front, not
  // only the first.
  for (ring_node* node = palette_ring.next; node != &palette_ring; node = node->next) {
    auto* torn_off = reinterpret_cast<palette_record*>(node);
    if (torn_off->number == -p && torn_off->current_state == s && torn_off->window != nullptr &&
        reinterpret_cast<WindowPeek>(torn_off->window)->visible)
      bring_object_window_to_front(torn_off->window);
  }
}
