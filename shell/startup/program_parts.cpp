#include "shell/startup/program_parts.h"

#include <cstring>

#include "brush/brush_states.h"
#include "brush/deferred_strokes.h"
#include "brush/pen_queue.h"
#include "brush/stroke_state.h"
#include "brush/stroke_tracking.h"
#include "fileformats/file_type_table.h"
#include "fileformats/resource_byte_order.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_settings.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/marquee_drawing.h"
#include "floaters/selection_query.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "materials/colour_sets/colour_set_file.h"
#include "masks/cursor_readouts.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_modes.h"
#include "palettes/palette_places.h"
#include "shell/menus/file_commands.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_queries.h"
#include "shell/menus/menu_services.h"
#include "shell/messages.h"
#include "shell/preferences.h"
#include "shell/settings_dialogs/preference_dialogs.h"
#include "shell/startup/app_start.h"
#include "shell/startup/program_tablet.h"
#include "shell/startup/program_clipboard.h"
#include "shell/startup/quit.h"
#include "shell/startup/window_services.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/system.h"

namespace {

constexpr int16_t out_of_memory_message = 11;

// The settings resources of the preferences file (and the 3D preferences) are kept in their
// stored order by the code that reads and writes them, so the byte-order callback leaves them alone: their places in the
// table hold a type that no resource has, which keeps every other type at its index.
OSType program_flip_types[swap_type_count + 1];

void register_byte_order() {
  static constexpr OSType kept_as_stored[] = {four_cc("PTRP"), four_cc("SHPF"), four_cc("SVSF"), four_cc("UNPR"),
                                              four_cc("MDLP")};
  for (int i = 0; i <= swap_type_count; ++i) {
    program_flip_types[i] = swap_type_table[i];
    for (OSType kept : kept_as_stored)
      if (program_flip_types[i] == kept) program_flip_types[i] = four_cc("none");
  }
  set_resource_flip(resource_flip_callback, program_flip_types);
  register_program_file_types();
}

void install_menu_bar() {
  if (!install_program_menus()) {
    report_error(out_of_memory_message);
    ExitToShell();
  }
  add_menu_services(&program_loop_services);
}

bool any_document_window() { return current_document_window != nullptr; }

selection_state menu_selection_state(image_record* document) {
  uint8_t marquee = 0, floating = 0;
  const bool any = selection_state_of(document, &marquee, &floating);
  return {any, marquee != 0, floating != 0};
}

void menu_selection_summary(image_record*, int16_t* groups, int16_t* image_floaters) {
  Rect window_rect;
  selection_summary_counts counts = {};
  if (!selection_summary(&window_rect, &counts)) return;
  *groups = counts.groups;
  *image_floaters = counts.images;
}

// The idle display of the current document: the selection's marching outline, and with the
// frisket tool the pointer's place in the position read-outs.
int16_t document_idle_display() {
  const int16_t sleep = selection_outline_idle();
  WindowPtr window = current_document_window;
  if (current_tool == frisket_tool && window != nullptr) {
    SetPort(window);
    Point mouse;
    GetMouse(&mouse);
    Fixed at[2];
    window_to_image_point(current_document, &mouse, at);
    set_cursor_readout_point({at[0], at[1]});
  }
  return sleep;
}

// The selection and floaters are told about the menus' and the friskets' upkeep and the
// feather margin of the preferences; the layer tree reads the friskets' flags and bounds.
void install_selection_wiring() {
  menu_neighbours.selection_state_of = menu_selection_state;
  menu_neighbours.selection_summary = menu_selection_summary;
  floater_hooks.update_frisket_list = friskets_changed;
  floater_hooks.has_friskets = [](bool refresh) { refresh_frisket_palette(refresh ? 1 : 0); };
  floater_hooks.set_frisket_visibility = apply_frisket_paint_mode;
  floater_hooks.set_frisket_drawing_mode = apply_frisket_view_mode;
  floater_hooks.add_floater_rect_frisket = add_floater_rect_frisket;
  floater_hooks.deactivate_friskets = deactivate_friskets;
  floater_hooks.feather_margin = [] { return Fixed(pref_u32_le(pref_edge_margin)); };
  program_loop_services.document_cursor_idle = document_idle_display;
  layer_neighbours.frisket_flags = [](ring_node* frisket) { return uint32_t(frisket_of(frisket)->flags); };
  layer_neighbours.frisket_shape_bounds = [](ring_node* frisket, long_rect* bounds) {
    const bool empty = frisket_shape_bounds(frisket_of(frisket)) != 0;
    *bounds = frisket_of(frisket)->bounds;
    return empty;
  };
  layer_neighbours.frisket_has_control_points = [](ring_node* frisket) { return frisket_of(frisket)->control_count > 0; };
  // Return and Enter: a pending straight line closes; else the friskets or the item's settings.
  document_hooks.enter_key = [](image_record* image) {
    if (current_tool == painting_tool && stroke_tracking.line_mode && stroke_tracking.anchor_set) {
      const EventRecord event = {};
      track_stroke_finish(&event);
      return;
    }
    item_settings_key(image);
  };
}

bool close_current_document() { return close_document(); }

}  // namespace

void install_startup() {
  startup_hooks_table.install_menus = install_menu_bar;
  startup_hooks_table.register_resource_byte_order = register_byte_order;
  document_hooks.warn_before_close = warn_before_close;
  menu_neighbours.quit_application = quit_application;
  quit_hooks_table.document_window_open = any_document_window;
  quit_hooks_table.close_document = close_current_document;
  quit_hooks_table.save_document = save_document;
  quit_hooks_table.pen_queue_remove_task = pen_queue_remove_task;
  quit_hooks_table.save_palette_locations = save_palette_locations;
  quit_hooks_table.confirm_save_color_set = confirm_save_color_set;
  program_loop_services.image_key_shortcuts = image_key_shortcuts;
  program_loop_services.any_modal_state = any_modal_state;
  program_loop_services.eraser_end_in_use = eraser_end_in_use;
  program_loop_services.save_brush_state = save_brush_state;
  program_loop_services.restore_brush_state = restore_brush_state;
  // The display choices of the general preferences: the clone-source cross and the frisket
  // warning while painting, reduced views scaled by the copy instead of subsampled.
  stroke_neighbours.display_preferences = [] { return uint16_t(preferences[pref_flags]); };
  view_hooks.scale_reduced_views = [] { return (preferences[pref_flags] & scaled_reduction_flag) != 0; };
  install_window_services(&program_loop_services);
  install_program_clipboard();
  install_selection_wiring();
}

void start_pen_input() {
  if (!init_pen_queue()) {
    report_error(out_of_memory_message);
    ExitToShell();
  }
  init_stroke_buffer();
}

void open_launch_document() {
  Handle files = nullptr;
  GetAppParms(nullptr, nullptr, &files);
  if (!files) return;
  // message, count, then the first file: its folder as a working directory, type, version, name.
  const Size size = GetHandleSize(files);
  short count = 0, folder = 0;
  if (size > 12) {
    std::memcpy(&count, *files + 2, sizeof count);
    std::memcpy(&folder, *files + 4, sizeof folder);
  }
  Str255 name;
  const bool complete = count > 0 && size >= 12 + Size(uint8_t((*files)[12])) + 1;
  if (complete) std::memcpy(name, *files + 12, size_t(uint8_t((*files)[12])) + 1);
  DisposeHandle(files);
  if (complete) open_document_file(folder, 0, name);
}
