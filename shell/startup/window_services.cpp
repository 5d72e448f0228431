#include "shell/startup/window_services.h"

#include "imagestore/windows/document_input.h"
#include "imagestore/windows/document_windows.h"
#include "materials/current_colours.h"
#include "materials/paper.h"
#include "scene3d/windows/model_windows.h"
#include "shell/menus/menu_bar.h"
#include "shell/preferences.h"
#include "shell/startup/quit.h"

namespace {
// Preferences flag bit 1: no dirty tile is written back to the scratch file at idle time.
constexpr uint8_t no_tile_write_back_flag = 0x02;

WindowPtr document_window_now() { return current_document_window; }
WindowPtr model_window_now() { return current_model_window; }
WindowPtr addressed_window() { return active_content_window; }
bool tile_write_back_off() { return (preferences[pref_flags] & no_tile_write_back_flag) != 0; }

// The paper and the two current colours as they were before a click in a palette.
struct preview_inputs {
  paper_settings paper;
  uint32_t primary;
  uint32_t secondary;
};
preview_inputs noted = {};

void note_preview_inputs() {
  get_paper_settings(&noted.paper);
  noted.primary = current_colors.primary;
  noted.secondary = current_colors.secondary;
}

bool preview_inputs_changed() {
  paper_settings now;
  get_paper_settings(&now);
  return paper_settings_differ(noted.paper, now) || noted.primary != current_colors.primary ||
         noted.secondary != current_colors.secondary;
}
}  // namespace

void install_window_services(main_loop_services* services) {
  services->current_document_window = document_window_now;
  services->current_model_window = model_window_now;
  services->active_content_window = addressed_window;
  services->draw_window_mode_buttons = draw_window_mode_buttons;
  services->update_tool_palette_for_window = update_tool_palette_for_window;
  services->model_color_pick_active = model_color_pick_active;
  services->tile_write_back_off = tile_write_back_off;
  services->note_preview_inputs = note_preview_inputs;
  services->preview_inputs_changed = preview_inputs_changed;
  quit_hooks_table.model_window_open = [] { return current_model_window != nullptr; };
  quit_hooks_table.close_model_window = close_model_window;
  // A model window paints with the brush cursor and is listed in the Window menu.
  model_window_hooks.set_tool_cursor = set_tool_cursor;
  model_window_hooks.rebuild_window_menu = rebuild_window_menu;
}
