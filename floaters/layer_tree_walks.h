// The layer tree seen as rows, and the questions asked about it.
//
// The rows of a document are its top-level items, top-most first, each open group followed by
// the rows of its members. Rows are numbered from 0. One shared walk state serves the queries: a
// walk is not re-entrant, and any query started inside a callback ends the walk in progress.
#pragma once

#include <cstdint>

#include "imagestore/layers/layer_items.h"

// Called for each item with its index (items visited before it) and depth (1 at the top level);
// zero stops the walk.
using item_walk_callback = int16_t (*)(cruiser* item, int16_t index, int16_t depth);

struct item_walk_state {
  int16_t index;
  uint8_t stop;
  cruiser* stop_container;  // the container whose ring held the item the walk stopped at
  cruiser* stop_top_group;  // the top-level group the walk stopped under, or none
};
extern item_walk_state item_walk;

void reset_item_walk();
// The rows under container (open groups entered), writing each item's depth field. The callback
// may unlink the item it is given.
void walk_layer_items(cruiser* container, item_walk_callback callback, int16_t depth);
// The same walk entering every group, open or closed.
void walk_layer_items_from(cruiser* container, item_walk_callback callback, int16_t depth);
int16_t item_walk_index();

// A second walker with a state of its own, entering every group: it may run inside a walk of
// the first.
void reset_item_walk_all();
void walk_all_layer_items(cruiser* container, item_walk_callback callback, int16_t depth);
int16_t item_walk_all_index();

// Queries on the current document.
int16_t object_list_row_count();
cruiser* item_at_row(int16_t row);
// The row count when the item is not a row.
int16_t item_row_index(cruiser* item);
// The group whose ring holds the item, or the document record itself at the top level; none
// (with a diagnostic) when the item is not a row.
cruiser* containing_group_of(cruiser* item);
// The top-level group holding the item at any depth; none at the top level or when not a row.
cruiser* outermost_group_of(cruiser* item);

// The selected rows: their count, the first, and the union of their window rectangles; false
// (with *first none, *window_rect untouched) when none is selected.
bool current_item_bounds(Rect* window_rect, int16_t* count, cruiser** first);

struct selection_summary_counts {
  int16_t groups;
  int16_t images;
  uint8_t no_images_or_groups;  // no image item or group is selected
  uint8_t groups_all_images;    // every selected group holds only image items
  uint8_t has_images;
};
// What the menus ask of the selected rows; window_rect as for current_item_bounds.
bool selection_summary(Rect* window_rect, selection_summary_counts* counts);
