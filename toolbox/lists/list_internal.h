// What the List Manager's files share: cell numbering, the cell table and drawing helpers.
#pragma once

#include "toolbox/lists.h"

constexpr uint32_t cell_selected_bit = 0x80000000u;

int16_t list_rows(const ListRec& l);
int16_t list_columns(const ListRec& l);
bool cell_in_bounds(const ListRec& l, Cell c);
// The cell's index in the cell table, row by row.
int32_t cell_index(const ListRec& l, Cell c);
uint32_t* cell_table(const ListRec& l);
bool cell_is_selected(const ListRec& l, Cell c);
// Sets the bit without drawing.
void mark_cell(const ListRec& l, Cell c, bool selected);
bool cell_has_data(const ListRec& l, Cell c);
// Rows and columns in view (counting a partly shown last one).
int16_t visible_rows(const ListRec& l);
int16_t visible_columns(const ListRec& l);
// Calls the definition for a cell in view, clipped to the view, in the list's port.
void call_definition(ListHandle list, int16_t message, Cell c);
// The scroll bars' ranges and values from the data bounds and the visible cells.
void adjust_scroll_bars(ListHandle list);
// Scrolls so that the top left cell in view is (row, column), kept in range, and redraws.
void scroll_to(ListHandle list, int16_t row, int16_t column);
