// Palette windows: the window object of the palette class with its six handlers (update,
// click, adjust cursor, close, drag, zoom), the walk that hands a click to the object under
// it, the snapping of a dragged palette to its neighbours, the zoom box, and the two
// operations every subsystem uses on whole palettes: showing one of its pages and setting its
// title.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"
#include "shell/main_loop/window_objects.h"
#include "toolbox/events/events.h"

// A palette window's object: the modeless dialog's fields, then its palette.
struct palette_window_object : modeless_dialog_object {
  palette_record* palette;
};

// The palette class's handlers, which every object of the class takes (installed once).
void install_palette_window_class();
// A window object of the palette class attached to the palette's window and showing the
// palette, with no Window-menu item and not shown yet; none when memory is short.
palette_window_object* attach_palette_window_object(palette_record* palette);

// Palettes 1 and 6 ignore clicks that a modal dialog passes on.
bool palette_click_in_modal();

void palette_update(window_object* self, EventRecord* event);
void palette_click(window_object* self, EventRecord* event);
void palette_adjust_cursor(window_object* self, EventRecord* event);
// A palette is hidden; a torn-off page goes back into its palette.
void palette_close(window_object* self);
void palette_drag(window_object* self, EventRecord* event);
void palette_zoom(window_object* self, bool zoom_out);

// Hands the click (local point) to the objects of the base page, last to first, then to those
// of the shown page, until one takes it.
void click_palette_objects(palette_record* palette, EventRecord* event);
// Window-menu items 10 to 13 belong to palettes 1, 2, 3 and 5; any other palette has none (0).
int16_t palette_menu_item(const palette_record* palette);
// Sets or removes the check mark of that item; the item, or 0 (nothing done).
int16_t check_palette_menu_item(const palette_record* palette, bool mark);
// The page of that number, or none.
state_record* find_palette_state(palette_record* palette, int16_t number);
// The tabs of a palette's page group are its pages in order of number: a page whose owner is not
// built yet has no tab, and the tabs after it move up. The page a tab shows (tab + 1 when the
// palette has fewer pages), and the tab of a page (-1 when the palette has no such page).
int16_t page_of_tab(palette_record* palette, int16_t tab);
int16_t tab_of_page(palette_record* palette, int16_t page);
// The whole window is drawn again at its next update (the current port is kept).
void invalidate_palette_window(WindowPtr window);
// A page's height: the closed height while closed, when it has one.
int16_t page_height(uint8_t closed, int16_t closed_height, int16_t open_height);
// Shows page s (0: the base page); a number that no page has changes nothing but the window's
// invalidation and, when asked, its place in front.
void redraw_control_set(palette_record* palette, int16_t s, bool bring_to_front);
void set_palette_title(palette_record* palette);
void zoom_palette(palette_record* palette);
// Moves the window against the first neighbour one of its corners lies within 16 pixels of.
void snap_palette_window(palette_record* palette);
