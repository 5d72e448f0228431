// The floater adjuster (tool 7): a press picks the topmost layer item under the pointer and a
// drag moves the selected items together (copies with Option); a press inside a marquee floats
// it first; a press on empty canvas selects with a band; the drag may end on the portfolio.
#pragma once

#include <cstdint>

#include "shell/rects.h"
#include "toolbox/events/events.h"
#include "toolbox/quickdraw/records.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;

// The state of the adjuster's one drag.
struct adjuster_drag_state {
  uint32_t last_click_tick;  // of the previous press, 0 before the first
  Point last_click_point;
  int16_t total_dh, total_dv;  // the sum of the drag's steps
  uint8_t moved;               // the pointer left the dead zone round the press
  uint8_t outline_erasing;     // the outlines are being erased, not drawn
  Rect items_bounds;           // the union of the selected items' bounds
  Rect items_window_rect;      // ... and of their window rectangles
  uint8_t items_union_first;   // set before a new union is gathered
  Point highlight_point;       // where the portfolio highlight was last drawn (drawer port)
  GrafPtr highlight_port;
  uint8_t duplicate_failed;    // a copy of an Option-drag could not be made
};
extern adjuster_drag_state adjuster;

// The topmost layer item of the document under the press, hidden and fully clear items passed;
// none when nothing is hit.
cruiser* hit_test_layer_items(const EventRecord* event, image_record* document);
// The same at a document pixel, exact being the 16.16 point that the shapes are tested at.
cruiser* topmost_item_at(image_record* document, Point at, const long_point& exact);
// The press of tool 7 (and of tool 6 inside its selection); 0, or the handles' result.
int16_t floater_adjuster_click(EventRecord* event);

// Adds the item's bounds and window rectangle to the unions (started afresh after
// items_union_first was set).
void unite_item_rects(cruiser* item);
// The item's outline in XOR at its present place; drawn twice it is gone.
void draw_drag_outline(cruiser* item);
// The item's copy goes just above it and becomes selected in its place, noted in the open
// undo record; after a failure or a cancel nothing more is copied.
void duplicate_selected_item(cruiser* item);
// One step of a drag (of the document adjuster's, or on a model's texture): every selected item
// moves by (dh, dv) and the drag's totals grow by it. The caller erases and redraws its outlines.
void move_selected_items_by(int16_t dh, int16_t dv);
// The item's move by the drag's totals, noted in the open undo record.
void note_item_moved(cruiser* item);
// The bounds of the group that holds the item at the top level follow it.
void refresh_holder_bounds(cruiser* item);

// Delete, Backspace and Clear with floating items: the selected items leave the current
// document as one undo step.
void delete_selected_items(image_record* document);
