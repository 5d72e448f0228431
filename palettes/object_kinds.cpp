// The kind tables' procedures, entered once at start-up.
#include "palettes/object_kinds.h"

#include "palettes/control_tables.h"
#include "palettes/object_kind_parts.h"
#include "palettes/radio_icon_clicks.h"

// Fills the kind tables through each file's registration in turn, then enters track_radio_icon as
// the click procedure of radio button icons.
void register_object_kinds() {
  register_picture_kinds();
  register_window_kinds();
  register_pressed_kinds();
  register_narrow_slider_kind();
  register_menu_bar_kind();
  palette_tables.kind_track_procs[kind_radio_button_icon] = track_radio_icon;
}
