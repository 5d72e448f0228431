// The document window's controls in step with its view: the two scroll bars (reference value
// 0 vertical, 1 horizontal) and their tracking, the zoom box's standard state, and full screen.
#pragma once

#include "toolbox/controls.h"
#include "toolbox/events/events.h"
#include "toolbox/windows.h"

// Steps of the arrows; a page is half the view, at least this.
constexpr int16_t scroll_arrow_step = 8;
constexpr int16_t scroll_page_least = 16;

void layout_scroll_bars(WindowPtr window);
void update_scroll_bars(WindowPtr window);
// The scroll-bar branch of document_frame_click.
void scroll_bar_click(WindowPtr window, EventRecord* event);
// TrackControl's action procedure, and the move it applies.
void scroll_bar_action(ControlHandle bar, int16_t part);
void scroll_by_control(ControlHandle bar, int16_t part);
// The step of a part for a view extent (the view's height for the vertical bar, width else).
int16_t scroll_step_for_part(int16_t part, int16_t view_extent);

// The current document window's standard state: the screen it lies most on, less the title bar
// (and the menu bar on the main screen), pulled in to the image's size at its zoom.
void fit_window_to_screen();

// The current document window fills the screen without scroll bars, and back.
extern bool full_screen;
extern WindowPtr full_screen_window;
extern bool full_screen_busy;
extern bool maximising_child;
void enter_full_screen();
void leave_full_screen();
// The Window menu's item: enters full screen, or leaves it.
void toggle_full_screen();
