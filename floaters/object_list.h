// The object list of the floater palette: the current document's layer tree one row an item,
// top-most first (rows as layer_tree_walks.h numbers them), each row with a box that opens or
// closes a group, a visibility eye, a type icon and the name. Clicks select, open groups, hide
// items, open the item settings on a double click and restack an item by dragging its row.
//
// The list lives in a control of the floater palette that the palettes place
// (floater_hooks.object_list_place); every drawing goes into the palette's window.
#pragma once

#include <cstdint>

#include "floaters/floater_neighbours.h"
#include "imagestore/image/image_record.h"
#include "toolbox/events/events.h"

constexpr int16_t object_row_height = 15;
// The rows the list shows: set from the list's height once the palettes are built.
extern int16_t visible_object_rows;

// The list's drawing area: the control's rectangle less its right and bottom edge.
Rect object_list_rect(const Rect& control_rect);

// The draw procedure of the list: the frame, every visible row and the empty rows below.
void draw_object_list_rows(const object_list_place& place);
// The walk callback that draws one item's row when it lies in the rows being drawn; always
// goes on.
int16_t draw_object_list_row(cruiser* item, int16_t row, int16_t depth);
// One row drawn again (an empty row when row >= row_count), when the list is shown and the row
// visible.
void redraw_object_list_row(cruiser* item, int16_t row, int16_t row_count);
// The scroll bar brought up to date and the whole list redrawn at the next update.
void draw_object_list();

// The scroll rule: the first row moves so that the current item's row is visible, the row
// half-way down the list where it can be. True when the first row changed.
bool first_row_for_current();
// The rule applied, the list redrawn when it moved.
bool scroll_object_list_to_current();
// After rows went (a group closed): the first row moves back so no empty row shows below.
void scroll_object_list_to_fit();
// The list's visible rows taken from its height, and the floater controls shown.
void init_object_list_rows();

// The click procedures of the list and of its scroll bar (the point local to the palette's
// window).
bool object_list_click(EventRecord* event);
bool object_list_scroll(EventRecord* event);
// The step of the scroll bar's arrows and page parts: how many rows a page moves.
int16_t object_list_page_rows(int16_t maximum);
