// The kind tables' procedures, entered once at start-up.
#include "palettes/object_kinds.h"

#include "palettes/object_kind_parts.h"

void register_object_kinds() {
  register_picture_kinds();
  register_window_kinds();
  register_pressed_kinds();
  register_narrow_slider_kind();
  register_menu_bar_kind();
}
