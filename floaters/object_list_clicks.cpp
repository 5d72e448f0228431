// Clicks in the object list: selecting rows, the open/close and eye boxes, the double click that
// opens the item's settings, the drag that restacks an item; and the list's scroll bar.
#include <algorithm>
#include <cstdlib>

#include "floaters/floater_controls.h"
#include "floaters/floater_fields.h"
#include "floaters/item_settings.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/object_list.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_points.h"
#include "shell/rings.h"
#include "toolbox/controls.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// column_width is the pixel width of one depth level's box; double_click_slop is the pixel
// distance allowed between the two clicks.
constexpr int16_t column_width = 16, double_click_slop = 3;
constexpr int16_t menu_name_restack = 150;
// Marks "no click yet", so the first click can never pair as a double click.
constexpr uint32_t no_click = 0xFFFFFFFF;

// The last click, for double clicks.
struct last_click_memory {
  uint32_t tick = no_click;
  Point where = {0, 0};
  int16_t row = -1;
};
last_click_memory last_click;

// What a click did to the boxes of its row.
struct click_effects {
  bool group_toggled = false;
  bool eye_toggled = false;
  bool group_eye_toggled = false;
};

// The scroll bar's tracking: the part followed, its step and the value last shown.
struct scroll_tracking {
  int16_t part;
  int16_t step;
  int16_t value;
};
scroll_tracking scrolling = {};

// The walk's callback takes only the item, so the group's new hidden bit reaches hide_like_group
// through this variable, which is set before each walk.
uint32_t hidden_flag_of_group = 0;

void redraw_rows(int16_t from, int16_t to, int16_t count) {
  // Rows at or past count are drawn empty, which blanks rows left behind after a group closed.
  for (int16_t row = from; row <= to; ++row) redraw_object_list_row(row < count ? item_at_row(row) : nullptr, row, count);
}

void redraw_item_row(cruiser* item) {
  const int16_t count = object_list_row_count();
  redraw_object_list_row(item, item_row_index(item), count);
}

void invalidate_item(cruiser* item) {
  if (current_document != nullptr) invalidate_doc_rect(current_document, item);
}

void hide_like_group(cruiser* item) {
  // The hidden bit is cleared first and then takes the group's value, so every member ends up
  // matching the group.
  item->flags = (item->flags & ~uint32_t(item_hidden)) | hidden_flag_of_group;
  // Only non-group items are invalidated here.
  if (!is_group(item)) invalidate_item(item);
}

// The open/close box and the eye box of the hit row.
click_effects toggle_boxes(cruiser* item, Point where, const Rect& list) {
  click_effects effects;
  const int16_t depth = item->depth;
  if (is_group(item)) {
    // The open/close box sits one column left of the eye: a group at depth 2 with list.left 0 has
    // its box at 16..31 and its eye at 32..47.
    const int16_t left = int16_t((depth - 1) * column_width + list.left);
    if (where.h >= left && where.h < left + column_width) {
      item->open = !item->open;
      effects.group_toggled = true;
    }
  }
  const int16_t eye_left = int16_t(depth * column_width + list.left);
  if (where.h >= eye_left && where.h < eye_left + column_width) {
    item->flags ^= item_hidden;
    effects.eye_toggled = true;
    // The hidden flag is kept in the file: hiding or showing is a change to save.
    if (current_document != nullptr) current_document->changed = 1;
    if (is_group(item)) {
      hidden_flag_of_group = item->flags & item_hidden;
      for_each_layer_item_and_group(item, hide_like_group);
      effects.group_eye_toggled = true;
    }
  }
  return effects;
}

bool is_double_click(Point where, int16_t row) {
  const uint32_t now = TickCount();
  // A double click needs all of these: a previous click, within the double-click time, under 3
  // pixels away in each direction, and on the same row; the unsigned subtraction of ticks stays
  // right across a wrap of the counter.
  const bool twice = last_click.tick != no_click && now - last_click.tick < GetDblTime() &&
                     std::abs(where.h - last_click.where.h) < double_click_slop &&
                     std::abs(where.v - last_click.where.v) < double_click_slop && row == last_click.row;
  // Every click is remembered, paired or not, so a quick third click pairs with the second.
  last_click = {now, where, row};
  return twice;
}

void redraw_visible_rows(int16_t count) {
  const int16_t first = current_document->layer_list_scroll;
  redraw_rows(first, int16_t(first + visible_object_rows - 1), count);
}

// The item follows the mouse up or down the rows, into and out of open groups, until the button
// comes up: one undo step for the whole drag.
void drag_to_restack(cruiser* item, int16_t row, const Rect& list, WindowPtr window) {
  image_record* document = current_document;
  int16_t drag_row = row;
  bool recorded = false;
  while (StillDown()) {
    // The mouse in the list's window: a redraw of the document may have taken the port.
    SetPort(window);
    Point where;
    GetMouse(&where);
    const int16_t count = object_list_row_count();
    int16_t& first = document->layer_list_scroll;
    // Autoscroll: a pointer below the list moves one row down while rows remain past the last
    // visible one; a pointer above moves one row up while first > 0; one row moves per pass of the
    // loop.
    const bool down = where.v >= list.bottom && first + visible_object_rows < count;
    const bool up = !down && where.v < list.top && first > 0;
    if (down || up) {
      first = int16_t(first + (down ? 1 : -1));
      draw_object_list();
      redraw_visible_rows(count);
      // The scroll moved the rows, not the item: its row is taken again.
      drag_row = item_row_index(item);
    }
    // Example: list.top 20, where.v 52 and first 3 give 32 / 15 = 2, so the target is row 5; it is
    // then held to the visible rows and to the last row.
    int16_t target = int16_t((where.v - list.top) / object_row_height + first);
    target = std::max(target, first);
    target = std::min<int16_t>(target, int16_t(first + visible_object_rows - 1));
    target = std::min<int16_t>(target, int16_t(count - 1));
    // target is negative only when the list is empty.
    if (target == drag_row || target < 0) continue;
    ring_node* anchor = nullptr;
    // Moving up, the item goes after the target row's links; moving down, it goes after the next
    // row's links, or after the document's children head when the target is the last row.
    if (drag_row > target)
      anchor = &item_at_row(target)->links;
    else
      anchor = target == count - 1 ? &document->header.children : &item_at_row(int16_t(target + 1))->links;
    // The item may leave one group and enter another, so the outermost group both before and after
    // the move has its bounds recomputed.
    cruiser* old_top = outermost_group_of(item);
    // Undo is begun only at the first real move; recorded is set even when begin_undo fails, so it
    // is not tried again during this drag. other_item is the item's previous neighbour, taken
    // before removal.
    if (!recorded && begin_undo(document, undo_restack, menu_name_restack)) {
      undo_record* record = newest_undo_record(document);
      record->kept_item = item;
      record->other_item = cruiser_of(item->links.prev);
      record->flags[0] = drag_row > target ? 1 : 0;
      record->flags[1] = 1;
    }
    recorded = true;
    ring_remove(&item->links);
    ring_insert_after(anchor, &item->links);
    cruiser* new_top = outermost_group_of(item);
    for (cruiser* top : {old_top, new_top})
      if (top != nullptr && is_group(top)) group_bounds(top);
    document->changed = 1;
    invalidate_item(item);
    // Every row between the old and new positions has shifted, so all of them are redrawn.
    redraw_rows(std::min(drag_row, target), std::max(drag_row, target), count);
    drag_row = target;
  }
}

// The selection after the click: the first selected row becomes current and the palette shows
// its controls.
void take_selection(const Rect* before, cruiser* item, int16_t row, int16_t count_before, const click_effects& effects) {
  image_record* document = current_document;
  Rect after;
  int16_t count;
  cruiser* first;
  // With no selected item, nothing changes.
  if (!current_item_bounds(&after, &count, &first)) return;
  document->header.selected = 1;
  floating_of(document) = 1;
  if (is_image_item(first)) {
    // An image item brings its mask switches over to the document.
    mask_on_of(document) = mask_on_of(image_of(first));
    mask_inverted_of(document) = mask_inverted_of(image_of(first));
  }
  set_current_cruiser(document, first);
  document->header.bounds = first->bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  show_floater_controls_of(first);
  if (document->window != nullptr) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(static_cast<GrafPtr>(document->window));
    // The old and new areas are joined, so both the outline left behind and the new one are
    // redrawn.
    if (before != nullptr) UnionRect(&after, before, &after);
    InvalRect(&after);
    SetPort(saved);
  }
  adjust_menus_now();
  const int16_t count_after = object_list_row_count();
  // Toggling a group changes the rows below it, so rows are redrawn from the clicked row through
  // the larger of the old and new counts, which blanks any rows that vanished.
  if (effects.group_toggled || effects.group_eye_toggled) {
    redraw_rows(row, std::max(count_before, count_after), count_after);
    if (effects.group_toggled) {
      scroll_object_list_to_fit();
      draw_object_list();
    }
  } else if (effects.eye_toggled) {
    redraw_object_list_row(item, row, count_after);
    invalidate_item(item);
  }
  update_floater_controls(0);
}

void object_list_scroll_step(ControlHandle bar, int16_t part) {
  if (part != scrolling.part || current_document == nullptr) return;
  // The new value is held to 0..maximum of the bar.
  const int16_t value = std::clamp<int16_t>(int16_t(GetControlValue(bar) + scrolling.step), 0, GetControlMaximum(bar));
  // An unchanged value, such as at either end, does nothing; the thumb sets value to -1 beforehand
  // so its final value always goes through.
  if (value == scrolling.value) return;
  SetControlValue(bar, value);
  current_document->layer_list_scroll = value;
  scrolling.value = value;
  floater_hooks.sync_object_list(true);
}

}  // namespace

int16_t object_list_page_rows(int16_t maximum) {
  // A page is half the maximum, at most one less than the visible rows, and at least 2: maximum 30
  // with 10 visible rows gives 9; maximum 2 gives 2.
  const int16_t page = std::min<int16_t>(int16_t(maximum / 2), int16_t(visible_object_rows - 1));
  return std::max<int16_t>(page, 2);
}

bool object_list_scroll(EventRecord* event) {
  object_list_place place;
  if (!floater_hooks.object_list_place(&place)) return false;
  ControlHandle bar = nullptr;
  const int16_t part = FindControl(event->where, place.window, &bar);
  if (part <= 0 || bar == nullptr) return false;
  const int16_t page = object_list_page_rows(GetControlMaximum(bar));
  scrolling = {part, 0, GetControlValue(bar)};
  switch (part) {
    case inUpButton: scrolling.step = -1; break;
    case inDownButton: scrolling.step = 1; break;
    case inPageUp: scrolling.step = int16_t(-page); break;
    case inPageDown: scrolling.step = page; break;
    case inThumb:
      // The thumb is tracked without an action procedure; step is 0, so the following call applies
      // the bar's final value.
      TrackControl(bar, event->where, nullptr);
      scrolling.value = -1;
      object_list_scroll_step(bar, inThumb);
      return true;
    // Other parts are taken as handled and do nothing.
    default: return true;
  }
  // The action procedure is called while the button is held; calls with another part, such as
  // after the pointer leaves the part, do nothing.
  TrackControl(bar, event->where, object_list_scroll_step);
  return true;
}

bool object_list_click(EventRecord* event) {
  object_list_place place;
  if (!floater_hooks.object_list_place(&place)) return false;
  SetPort(place.window);
  const Rect list = object_list_rect(place.control_rect);
  const int16_t count_before = object_list_row_count();
  const Point where = event->where;
  image_record* document = current_document;
  // A click outside the rows, or with no document, is taken as handled and does nothing.
  if (!PtInRect(where, &list) || document == nullptr) return true;
  const int16_t first_row = document->layer_list_scroll;
  const int16_t row = int16_t((where.v - list.top) / object_row_height + first_row);
  // A row past the last item leaves item null: a click in the blank area.
  cruiser* item = row >= first_row && row < count_before ? item_at_row(row) : nullptr;
  click_effects effects;
  // The boxes are toggled before selection is handled, so take_selection knows which redraw the
  // click needs.
  if (item != nullptr) effects = toggle_boxes(item, where, list);
  Rect before;
  int16_t selected_count = 0;
  cruiser* first_selected = nullptr;
  const bool had_selection = current_item_bounds(&before, &selected_count, &first_selected);
  const bool shift = (event->modifiers & shiftKey) != 0;
  if (item == nullptr) {
    // A click on empty rows clears the selection unless Shift is held.
    if (had_selection && !shift) clear_selection(document);
    return true;
  }
  if (shift) {
    // Shift adds or removes only this item.
    item->selected = !item->selected;
    redraw_item_row(item);
    invalidate_item(item);
    if (item->selected)
      for_each_selected_layer(select_all_shape_points);
    else
      deselect_all_shape_points(item);
  } else {
    // Clicking the only selected item keeps the selection as it is, so a drag or a double click
    // can follow; otherwise the item becomes the only selection.
    if (!(had_selection && selected_count == 1 && first_selected == item)) {
      floater_controls_frozen = 1;
      clear_selection(document);
      floater_controls_frozen = 0;
      item->selected = 1;
      select_all_shape_points(item);
      redraw_item_row(item);
    }
    // Checked on every plain click, so the click memory stays current.
    const bool twice = is_double_click(where, row);
    if (!effects.group_toggled && !effects.eye_toggled) {
      if (twice) {
        // first_selected was taken before this click; after the first click of a pair it is the
        // item itself.
        if (first_selected != nullptr) edit_item_settings(first_selected);
      } else if (!(is_group(item) && item->open)) {
        drag_to_restack(item, row, list, place.window);
      }
    }
  }
  // The old selection's area is passed only when there was one.
  take_selection(had_selection ? &before : nullptr, item, row, count_before, effects);
  // The drag and take_selection may leave the port elsewhere, so the palette's window is set
  // again.
  SetPort(place.window);
  return true;
}
