/*
 * Connects the display grid, the rulers and the guides to the rest of the program by filling the
 * view, document, stroke tracking, floater and menu hook tables and registering the menu commands
 * with their enabling tests. The display grid is one shared record, display_grid, that lies over
 * every document. The rulers and guides belong to current_document. The menu handlers dereference
 * the current document's ruler or guide record, which the table's enabling tests check for.
 */
#include "imagestore/rulers/install_rulers_guides_grid.h"

#include "brush/stroke_tracking.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/rulers/grid.h"
#include "imagestore/rulers/guides.h"
#include "imagestore/rulers/rulers.h"
#include "imagestore/view/view_neighbours.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "shell/main_loop/event_loop.h"
#include "shell/menu_command_registry.h"
#include "shell/menus/menu_bar.h"
#include "shell/menus/menu_queries.h"
#include "shell/resource_ids.h"
#include "toolbox/windows.h"

namespace {

// The Render Grid item of the special menu.
enum : int16_t { render_grid_item = 1 };

bool has_document() { return current_document != nullptr; }
bool has_rulers() { return current_document != nullptr && current_document->ruler != nullptr; }
bool has_guides() { return current_document != nullptr && current_document->guides != nullptr; }


// Redraws the whole window, rulers included.
void invalidate_current_port() {
  WindowPtr window = current_document_window;
  if (window == nullptr) return;
  SetPort(window);
  InvalRect(&window->portRect);
}

// Redraws only the visible image, for changes that leave the rulers alone.
void invalidate_current_view() {
  if (current_document == nullptr || current_document_window == nullptr) return;
  SetPort(current_document_window);
  InvalRect(&current_document->visible_image_rect);
}

void flip(uint8_t* flag) { *flag = *flag ? 0 : 1; }

// Item 1 shows or hides the grid, item 2 toggles snapping, and the remaining item in the
// registered range, item 3, opens the options dialog.
void grid_command(int16_t item, EventModifiers) {
  switch (item) {
    case 1:
      toggle_display_grid();
      break;
    case 2:
      flip(&display_grid.snap);
      adjust_program_menus();
      break;
    default:
      // The display grid lies over every document.
      if (grid_options_dialog(&display_grid, true) && display_grid.shown) invalidate_all_documents();
      break;
  }
}

void guides_command(int16_t item, EventModifiers) {
  // Expects a current document with guides, which the table's has_guides test checks.
  guide_record* guides = current_document->guides;
  if (item == 1) {
    flip(&guides->shown);
    invalidate_current_port();
    sync_guides_menu_text();
  } else {
    flip(&guides->snap);
  }
  current_document->changed = 1;
  adjust_program_menus();
}

void rulers_command(int16_t item, EventModifiers) {
  // The units item is handled before the ruler is read, because its entry has no enabling test.
  if (item == 3) {
    ruler_units_dialog();
    return;
  }
  ruler_record* ruler = current_document->ruler;
  if (item == 1) {
    flip(&ruler->shown);
    invalidate_current_port();
    sync_rulers_menu_text();
  } else {
    flip(&ruler->snap_to_ticks);
  }
  current_document->changed = 1;
  adjust_program_menus();
}

void render_grid_command(int16_t, EventModifiers) { render_grid_into_image(); }

// Each entry covers a range of items of one menu with an optional enabling test. Items 2 and 3 of
// the grid menu and item 3 of the rulers menu have none.
constexpr menu_command_entry commands[] = {
    {grid_menu, 1, 1, has_document, grid_command},
    {grid_menu, 2, 3, nullptr, grid_command},
    {guides_menu, 1, 2, has_guides, guides_command},
    {rulers_menu, 1, 2, has_rulers, rulers_command},
    // The menu's enabling never comes back to the units item: its submenu is dimmed instead.
    {rulers_menu, 3, 3, nullptr, rulers_command},
    {special_menu, render_grid_item, render_grid_item, render_grid_available, render_grid_command,
     command_kind::effect},
};

// Also reports the grid's transparency through the out parameter.
bool grid_shown(bool* transparent) {
  *transparent = display_grid.transparent != 0;
  return display_grid.shown != 0;
}

// Turns the grid off through the view hook and brings the menu text in line with it.
void grid_off() {
  display_grid.shown = 0;
  sync_grid_menu_text();
}

// Renders the shared display grid into the view's pixels at the given step.
void render_display_grid(const Rect& image_rect, int16_t step, uint32_t* pixels, int16_t row_length) {
  render_grid_block_reduced(display_grid, pixels, image_rect, step, row_length);
}

}  // namespace

void toggle_display_grid() {
  if (current_document == nullptr) return;
  // The grid is shared, so every document is invalidated, not only the current one.
  flip(&display_grid.shown);
  sync_grid_menu_text();
  invalidate_all_documents();
  invalidate_current_view();
}

void install_rulers_guides_grid() {
  view_hooks.grid_shown = grid_shown;
  view_hooks.grid_off = grid_off;
  view_hooks.render_grid = render_display_grid;
  view_hooks.draw_guides = draw_guides;
  view_hooks.draw_rulers = draw_rulers;
  document_hooks.ruler_click = ruler_click;
  document_hooks.toggle_grid = toggle_display_grid;
  // Grid snapping acts only while the grid is shown.
  stroke_tracking_neighbours.grid_snap_on = [] { return display_grid.shown && display_grid.snap; };
  stroke_tracking_neighbours.snap_to_grid = snap_to_grid;
  stroke_tracking_neighbours.guide_snap_on = guide_snap_on;
  stroke_tracking_neighbours.snap_to_guides = snap_to_guides;
  floater_hooks.guides_snap = guide_snap_on;
  floater_hooks.snap_to_guides = snap_to_guides;
  floater_hooks.snap_rect_to_guides = snap_rect_to_guides;
  menu_neighbours.grid_shown = [] { return display_grid.shown != 0; };
  menu_neighbours.grid_snap = [] { return display_grid.snap != 0; };
  // Called after the hooks are in place, as the last step.
  register_menu_commands(commands);
}
