// The menus' palette items: Arrange Palettes and the items that show or hide each floating
// window that has one (Window menu), the rows that show a palette page of a drawer in a window
// of its own, and the colour palette's display modes (Colour menu items 1 to 3).
#pragma once

#include <cstdint>

void register_palette_menu_commands();

// Tears page s of palette p off into a window of its own beside palette a (16 pixels down and
// right of its top-left), or brings forward the window that shows it already.
void show_drawer_window(int16_t p, int16_t s, int16_t a);
// Whether either can be done: palette p holds page s or a window of its own shows it.
bool drawer_window_available(int16_t p, int16_t s);
