// Clicks on radio button icons: tool icons, page tabs, a drawer's front row and the icons
// inside an open drawer. One routine tracks the press: it chooses the icon in its group, lets a
// page tab be dragged out into a window of its own and a drawer icon onto a front button or out
// of the window, pins a front icon held long, and reports double clicks.
#pragma once

#include "palettes/palette_records.h"
#include "toolbox/events/events.h"

// The click procedure of kind 2; the event's point is local to the palette window.
bool track_radio_icon(palette_object* icon, EventRecord* event);
// Draws or erases, in XOR on the screen port, the outline of a palette window whose content is
// the Rect (global): one pixel outside it, with a 12-pixel title bar above. The window's port is
// current again afterwards.
void xor_drag_outline(GrafPtr screen, WindowPtr window, const Rect* rect);
// Draws or erases the Rect's frame in the window, in XOR.
void xor_drag_frame(WindowPtr window, const Rect* rect);

// Ticks and pixels within which a second press is a double click.
constexpr uint32_t radio_double_click_ticks = 16;
constexpr int16_t radio_double_click_slop = 2;
// A front icon held this long is pinned; a tool icon of value 5 or 6 acts after the early ticks.
constexpr uint32_t pin_press_ticks = 60, tool_early_ticks = 20;
