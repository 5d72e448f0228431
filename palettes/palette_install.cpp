// The palettes' install step.
#include "palettes/palette_install.h"


#include "brush/brush_settings.h"
#include "brush/pen_store.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "masks/frisket_state.h"
#include "materials/colour_palette_math.h"
#include "materials/current_colours.h"
#include "materials/gradations/gradation_neighbours.h"
#include "palettes/arrange_palettes.h"
#include "palettes/background_commands.h"
#include "palettes/colour_controls.h"
#include "palettes/compiler/palette_rebuild.h"
#include "palettes/control_owners.h"
#include "palettes/control_tables.h"
#include "palettes/controls_by_number.h"
#include "palettes/palette_menu_commands.h"
#include "palettes/palette_neighbours.h"
#include "palettes/palette_repaint.h"
#include "palettes/palette_windows.h"
#include "palettes/pics.h"
#include "palettes/tool_selection.h"
#include "scene3d/render/render_hooks.h"
#include "shell/dialog_popups.h"
#include "shell/menus/menu_queries.h"
#include "shell/preferences.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/sliders.h"
#include "toolbox/host/script_resolvers.h"
#include "toolbox/quickdraw.h"

// The table the palettes call through for parts built above them; install_palettes fills the
// colour display mode and colour wheel entries, and the brush name entry keeps its default here.
palette_neighbours_table palette_neighbours;

namespace {

// The text readout that the document's rotation hook redraws, by control number.
constexpr int16_t rotation_readout = 50;
// sync_zoom_popups syncs all three of these pop-ups; enable_zoom_popups acts only on the first
// two, listed below.
constexpr int16_t zoom_popups[] = {4, 5, 6};
// The zoom pop-ups that follow whether a document window is the active one.
constexpr int16_t document_zoom_popups[] = {4, 5};

// The brush engine's colour ramp, for the two methods that paint with it.
void rebuild_color_ramp() {
  // Only methods 16 and 34 get the ramp rebuilt; any other method leaves it as it is.
  if (current_pen_method.method == 16 || current_pen_method.method == 34) build_color_ramp();
}

// Handed to the colour code by address in install_palettes; as a namespace-scope constant it lives
// for the whole run.
const colour_redraw_ops colour_ops = {
    .sync_rect_program = sync_rect_program,
    .sync_slider = sync_slider,
    .sync_masked_object = sync_masked_object,
    .sync_text_readout = sync_text_readout,
    .draw_color_wheel = draw_color_wheel,
    .rebuild_color_ramp = rebuild_color_ramp,
};

// The slider passes its palette object untyped; a null object, or one with no palette, repaints
// nothing.
void repaint_slider_background(void* slider_object, const Rect* rect) {
  auto* object = static_cast<palette_object*>(slider_object);
  if (object != nullptr && object->palette != nullptr) repaint_palette_rect_pass1(object->palette, rect);
}

// Each pop-up is synced with true. Afterwards the port is set back to the active document window,
// when there is one, so later drawing goes there.
void sync_zoom_popups() {
  for (int16_t n : zoom_popups) sync_popup(n, true);
  if (current_document_window != nullptr) SetPort(current_document_window);
}

// Looks each number up in the pop-up table; a number with no pop-up object is skipped, not an
// error.
void enable_zoom_popups(bool enable) {
  for (int16_t n : document_zoom_popups)
    if (palette_object* object = table_entry(palette_tables.popup_objects, n))
      (enable ? enable_dialog_popup : disable_dialog_popup)(&object->popup.popup);
}

}  // namespace

// Runs once at start-up; until then the hooks and tables below keep their defaults. The control
// handlers and the window class are set up before any hook that can reach a palette is filled.
void install_palettes() {
  register_control_handlers();
  install_palette_window_class();
  slider_neighbours.repaint_palette_background = repaint_slider_background;
  set_colour_redraw_ops(&colour_ops);
  frisket_hooks.sync_slider = sync_slider;
  frisket_hooks.sync_rect_program = sync_rect_program;
  frisket_hooks.sync_text_readout = sync_text_readout;
  gradation_neighbours.sync_rect_program = sync_rect_program;
  gradation_neighbours.sync_text_readout = sync_text_readout;
  gradation_neighbours.sync_radio_group = sync_radio_group;
  gradation_neighbours.sync_masked_object = sync_masked_object;
  gradation_neighbours.resize_pic = resize_pic;
  // The hook takes no argument, so the rotation readout's number and the redraw flag are fixed
  // here.
  document_hooks.redraw_rotation_readout = [] { sync_text_readout(rotation_readout, true); };
  document_hooks.sync_zoom_popups = sync_zoom_popups;
  document_hooks.straight_lines_off = straight_lines_off;
  document_hooks.rebuild_palettes_and_quit = rebuild_palettes_and_quit;
  install_tool_selection();
  floater_hooks.select_tool = select_tool_from_outside;
  floater_hooks.current_tool = current_tool_number;
  floater_hooks.selection_submode = get_tool6_submode;
  floater_hooks.sync_selection_readouts = sync_selection_readouts;
  // The frisket hook takes no argument; the readouts are synced with 0.
  frisket_hooks.sync_selection_readouts = [] { sync_selection_readouts(0); };
  menu_neighbours.enable_zoom_popups = enable_zoom_popups;
  register_palette_menu_commands();
  // This assigns the whole table from a designated initializer, so any member not named here
  // returns to its default value.
  interface_dialog_hooks = {
      .make_palette_background = [](int16_t source) { return make_palette_background(background_source(source)); },
      .make_rect_program_background = make_rect_program_background,
      .restore_default_backgrounds = restore_default_backgrounds,
      .reload_backgrounds = reload_backgrounds,
      .repaint_palettes = repaint_palette_windows,
      .clone_source_wraps = clone_source_wraps,
  };
  render_hooks.palette_click_in_modal = palette_click_in_modal;
  palette_neighbours.draw_color_wheel = draw_color_wheel;
  palette_neighbours.colour_display_mode = [] { return colour_display_mode(preferences[pref_flags]); };
  // Maps a palette number to its window; an unknown number, or a palette with no window yet, gives
  // null.
  the_script_resolvers().palette_window = [](int16_t number) -> WindowPtr {
    const palette_record* palette = table_entry(palette_tables.palette_by_number, number);
    return palette != nullptr ? palette->window : nullptr;
  };
}
