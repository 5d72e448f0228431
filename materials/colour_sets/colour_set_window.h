// The colour-set window: a modeless dialog (117) whose one user item is the swatch list, a
// toolbox list drawn by the program's list definition (1008) as a grid of colour swatches with
// their names. A click chooses a swatch's colour and variability, a double click renames it,
// an Option-click puts the primary colour into it.
#pragma once

#include <cstdint>

#include "materials/colour_sets/colour_set.h"
#include "toolbox/lists.h"
#include "toolbox/windows.h"

// The grid of the list for the set's settings, its swatch count and the available area.
struct colour_set_geometry {
  int16_t cell_width, cell_height;
  int16_t visible_columns;  // the list's columns
  int16_t list_rows;
  int16_t shown_rows;
  int16_t window_width, window_height;
};
constexpr int16_t colour_set_scroll_bar = 16;
colour_set_geometry colour_set_geometry_for(const colour_set_grid& grid, int16_t count, const Rect& available);
// The screen less the menu bar, inset by 8 pixels.
Rect colour_set_available_area();

// The cell of a swatch, and the swatch of a cell (-1 beyond the last swatch).
Cell swatch_cell(int16_t index);
int16_t swatch_of_cell(Cell cell);

// Makes the window (at its saved place, shown when it was), or rebuilds it after a read.
void make_color_set_window();
// Rebuilds the list after a change of the set or its settings and invalidates the window.
void redraw_colour_set();
// The window and its list; none before the first set was read.
WindowPtr color_set_window();
ListHandle color_set_list();
bool color_set_window_shown();
// Shows a hidden window (the window object's toggle); nothing when it is shown or not made.
void show_color_set_window();
// Colour item 6: shows the window, or hides it when shown; the item's mark follows.
void toggle_color_set_window();

// The list definition procedure of the swatch list, and one varied colour of a swatch.
void color_set_list_proc(int16_t message, Boolean selected, Rect* cell_rect, Cell cell, int32_t data_offset,
                         int16_t data_length, ListHandle list);
uint32_t vary_swatch_color(const color_swatch& swatch);

// A click in the swatch list at the local point, with the event's modifiers.
void click_swatch_list(Point where, EventModifiers modifiers);
// The swatch's cell of the list shows its record again.
void set_swatch_cell(int16_t index);
// The swatch takes the primary colour and the brush's colour variability (no lock test).
void replace_swatch_with_current_color(int16_t index);
// Selects the swatch's cell alone and scrolls it into view.
void select_swatch(int16_t index);
