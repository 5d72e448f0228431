// Inside the object kinds: each file enters its kinds' procedures in the kind tables, and the
// click procedures share press tracking.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"
#include "toolbox/events/events.h"

void register_picture_kinds();
void register_window_kinds();
void register_pressed_kinds();
void register_narrow_slider_kind();
void register_menu_bar_kind();

// Repaints the Rect of the object's palette now.
void repaint_object_rect(palette_object* object, const Rect& rect);

// Press tracking: makes the palette window the current port, shows the pressed look and, while
// the button is down, shows or hides it as the mouse enters or leaves the hit Rect. True when
// the mouse was over the hit Rect at the release.
using press_look_proc = void (*)(palette_object* object, bool pressed);
bool track_press(palette_object* object, press_look_proc look);
