// The owners' procedures entered in the control tables.
#include "palettes/control_owners.h"

#include <cstring>

#include "brush/brush_library.h"
#include "brush/brush_palette_controls.h"
#include "brush/stroke_tracking.h"
#include "palettes/brush_drawer.h"
#include "floaters/selection_readouts.h"
#include "imagestore/windows/view_tools.h"
#include "masks/cursor_readouts.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_tool/freehand_tool.h"
#include "masks/text/font_menu.h"
#include "masks/text/text_tool.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_windows.h"
#include "palettes/pics.h"
#include "palettes/tool_selection.h"

namespace {

// These are indexes into the text read-out table; the same number can mean a different control in
// another table, so 45 is both a cursor read-out and the letter-spacing slider.
constexpr int16_t cursor_x_readout = 45, cursor_y_readout = 46, rotation_readout = 50;
constexpr int16_t zoom_popups[] = {4, 5, 6};
constexpr int16_t straight_line_group = 8, frisket_add_group = 9;
constexpr int16_t font_popup = 7, text_size_slider = 23, letter_spacing_slider = 45;
constexpr int16_t variants_popup_number = 2, brush_library_button = 24, brush_preview_program = 9;

void current_brush_name(Str255 name) {
  // Copies the Pascal string with its length byte: length + 1 bytes.
  std::memcpy(name, brush_library.brush_name, size_t(brush_library.brush_name[0]) + 1);
}

// The Variants menu is made anew whenever the brush changes: the pop-up takes the new one first.
void sync_variants_popup() {
  // The pop-up is bound to the new Variants menu only when its object exists; it is synced either
  // way.
  if (palette_object* popup = table_entry(palette_tables.popup_objects, variants_popup_number))
    bind_variants_popup(&popup->popup.popup);
  sync_popup(variants_popup_number, true);
}

// The brush palette's title names the current brush, and the palette is drawn again.
void brush_palette_changed() {
  // Palette number 2 is the one retitled; nothing happens when it is not loaded or has no window.
  palette_record* brushes = table_entry(palette_tables.palette_by_number, 2);
  if (brushes == nullptr || brushes->window == nullptr) return;
  set_palette_title(brushes);
  invalidate_palette_window(brushes->window);
}

void draw_frisket_swatch(Handle picture, const Rect*) {
  Rect whole;
  // The size comes from the picture's own rect, with right as the width and bottom as the height.
  get_pic_rect(picture, &whole);
  fill_frisket_swatch(pic_pixels(picture), whole.right, whole.right, whole.bottom);
}

bool click_frisket_swatch(palette_object* object, EventRecord*) {
  // A dimmed swatch takes no click; otherwise the click counts only when pick_frisket_colour
  // returns true.
  return !object->rect_program.dimmed && pick_frisket_colour();
}

}  // namespace

void register_frisket_controls() {
  // Each registration stores a procedure at its control number, so a later store to the same slot
  // replaces the earlier one.
  control_tables& t = palette_tables;
  t.rect_program_draw_procs[frisket_swatch_program] = draw_frisket_swatch;
  t.rect_program_click_procs[frisket_swatch_program] = click_frisket_swatch;
  t.text_format_procs[cursor_x_readout] = format_cursor_x;
  t.text_format_procs[cursor_y_readout] = format_cursor_y;
  t.radio_get_procs[frisket_add_group] = get_frisket_add_mode;
  t.radio_set_procs[frisket_add_group] = set_frisket_add_mode;
}

void register_painting_tool_controls() {
  palette_tables.radio_get_procs[straight_line_group] = straight_line_mode;
  palette_tables.radio_set_procs[straight_line_group] = set_straight_line_mode;
}

void register_text_tool_controls() {
  control_tables& t = palette_tables;
  t.popup_bind_procs[font_popup] = build_font_menu;
  t.popup_choose_procs[font_popup] = choose_font;
  t.slider_bind_procs[text_size_slider] = bind_text_size_slider;
  t.slider_changed_procs[text_size_slider] = text_size_slider_changed;
  t.slider_bind_procs[letter_spacing_slider] = bind_letter_spacing_slider;
  // The text tool reaches the pop-up and slider sync through these pointers instead of calling
  // them directly.
  text_tool_neighbours.sync_popup = sync_popup;
  text_tool_neighbours.sync_slider = sync_slider;
}

void straight_lines_off() {
  // Mode 0 is set first, so that syncing radio group 8 shows the new mode.
  set_straight_line_mode(0);
  sync_radio_group(straight_line_group, true);
}

void register_brush_library_controls() {
  control_tables& t = palette_tables;
  t.popup_bind_procs[variants_popup_number] = bind_variants_popup;
  t.popup_choose_procs[variants_popup_number] = variants_popup_chosen;
  t.push_button_action_procs[brush_library_button] = open_brush_library_command;
  t.drawer_attach_procs[brush_drawer_number] = fill_brush_drawer;
  t.radio_get_procs[brush_front_group] = current_brush_thing;
  // The same procedure handles both setting and pressing the brush front group.
  t.radio_set_procs[brush_front_group] = select_brush_thing;
  t.radio_press_procs[brush_front_group] = select_brush_thing;
  palette_neighbours.current_brush_name = current_brush_name;
  brush_library_neighbours.sync_variants_popup = sync_variants_popup;
  brush_library_neighbours.brush_palette_changed = brush_palette_changed;
  brush_library_neighbours.library_changed = brush_library_changed;
  brush_library_neighbours.brush_list_changed = refill_brush_drawer;
  brush_library_neighbours.show_brush = show_brush_in_drawer;
  // The lambdas adapt the sync calls to the neighbours' signatures, always passing false.
  brush_library_neighbours.sync_brush_slider = [](int16_t n) { sync_slider(n, false); };
  brush_library_neighbours.refresh_brush_preview = [] { sync_rect_program(brush_preview_program, false); };
  brush_library_neighbours.tool6_submode = get_tool6_submode;
  brush_library_neighbours.set_tool6_submode = set_tool6_submode;
}

void register_image_store_controls() {
  control_tables& t = palette_tables;
  t.text_format_procs[rotation_readout] = format_rotation_readout;
  // The three zoom pop-ups share one bind and one choose procedure.
  for (int16_t n : zoom_popups) {
    t.popup_bind_procs[n] = bind_zoom_popup;
    t.popup_choose_procs[n] = zoom_popup_changed;
  }
}

void register_selection_controls() {
  control_tables& t = palette_tables;
  // Read-outs 20 to 25 are width, height, top, left, bottom and right in that order.
  t.text_format_procs[20] = format_selection_width;
  t.text_format_procs[21] = format_selection_height;
  t.text_format_procs[22] = format_selection_top;
  t.text_format_procs[23] = format_selection_left;
  t.text_format_procs[24] = format_selection_bottom;
  t.text_format_procs[25] = format_selection_right;
}

void sync_selection_readouts(int16_t now) {
  // The loop covers first to last inclusive; any nonzero now redraws at once.
  for (int16_t n = first_selection_readout; n <= last_selection_readout; ++n) sync_text_readout(n, now != 0);
}
