// Drawers: the part of a palette that shows one library's items (things) as icons. Closed, a
// drawer is its outline, a button that opens it and a front row of the things used last;
// opened, a drawer state of the palette shows every thing in a grid under the outline, with a
// scroll bar, a library button and a title pop-up as the drawer asks.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"
#include "toolbox/events/events.h"

// Drawer states are numbered from 100: 100 shows the palette's own drawer open, 100 + k the
// drawer of page k.
constexpr int16_t drawer_state_base = 100;

// --- The front row, a most-recently-used cache of the drawer's things.

// Puts the thing into the front row in place of the unpinned front thing used least recently
// and makes it the chosen front button; with notify the group's set procedure and the drawer's
// choose procedure are told. Nothing when the thing is in front already; "LRU failure" when
// every front thing is pinned.
void drawer_lru_insert(palette_record* palette, thing_record* thing, drawer_record* drawer, bool notify);
// The same for the thing that an inside icon of the open drawer shows ("could not find icon"
// when none does); always notifies and repaints at once.
void choose_inside_thing(palette_record* palette, state_record* state, palette_object* icon, drawer_record* drawer);
// The same with the front thing to replace given (an inside icon dropped on a front button).
void replace_front_thing(palette_record* palette, state_record* state, palette_object* icon, drawer_record* drawer,
                         thing_record* victim);
// The thing in that front button gets age 0, every other front thing grows one older.
void age_front_things(drawer_record* drawer, int16_t front_index);
// The unpinned front thing of greatest age, first in the ring on ties; none when there is none.
thing_record* least_recent_front_thing(drawer_record* drawer);

// --- Opening and closing.

// Opens the drawer of the shown page (own_drawer false) or the palette's own drawer. Every
// failure shows its diagnostic and leaves the palette as it was.
void build_drawer(palette_record* palette, bool own_drawer);
// Closes the drawer whose drawer state the palette shows (own_drawer: the state is 100) and
// shows the page shown before it opened.
void tear_down_drawer(palette_record* palette, bool own_drawer);
// Closes the open drawer the palette shows, when it shows one.
void close_shown_drawer(palette_record* palette);
// The drawer of the page (0: the palette's own), or none.
drawer_record* drawer_of_page(palette_record* palette, int16_t page);

// The procedures of the drawer controls: the drawer buttons, the scroll bars of open drawers
// and the title pop-ups, entered in the control tables.
void register_drawer_controls();
void drawer_toggle_changed(int16_t control, uint8_t on);
bool drawer_scroll_bar_click(palette_object* scroll_bar, EventRecord* event);
// One scroll step of the open drawer for the part (20, 21 one row; 22, 23 two; 129 the thumb's
// new value).
void scroll_drawer_rows(ControlHandle control, int16_t part);

// --- The libraries' side.

// Refills drawer n from its library and builds it again when it is open and shown.
void refresh_drawer(int16_t n);
// Shows drawer n open on its page, filled afresh from its library.
void open_drawer(int16_t n);
// Whether the palette that holds drawer n shows its page or the drawer open; then its window and
// the drawer's area in it (the outline, and the open grid under it when open).
bool drawer_area_shown(int16_t n, WindowPtr* window, Rect* area);
// Makes the thing whose number drawer_selection holds for n the drawer's chosen thing.
void select_drawer_thing(int16_t n);
// The same for the thing of that name; false when drawer n has none (or there is no drawer n).
bool select_drawer_thing_named(int16_t n, ConstStr255Param name);
