// The walks of the layer tree by rows, and the queries on them.
#include "floaters/layer_tree_walks.h"

#include "floaters/item_window_rects.h"
#include "imagestore/layers/layer_queries.h"
#include "shell/messages.h"
#include "toolbox/quickdraw/geometry.h"

// State of the first walker, also read by the queries after a walk has ended.
item_walk_state item_walk = {};

namespace {

struct whole_walk_state {
  int16_t index;
  uint8_t stop;
};
// Kept apart from item_walk, so a walk of one kind can run inside a callback of the other.
whole_walk_state whole_walk = {};

// The walk proper; enter_closed chooses whether closed groups are walked into.
void walk_items(cruiser* container, item_walk_callback callback, int16_t depth, bool enter_closed) {
  ring_node* head = &container->children;
  for (ring_node* node = head->prev; node != head;) {
    // The next node is taken before the callback runs, so the callback may unlink the item it is
    // given without breaking the walk.
    ring_node* above = node->prev;
    cruiser* item = cruiser_of(node);
    item->depth = depth;
    // On a stop, the index is not advanced and stays the stopped item's row number. The container
    // whose ring holds that item is recorded.
    if (callback != nullptr && callback(item, item_walk.index, depth) == 0) {
      item_walk.stop = 1;
      item_walk.stop_container = container;
      return;
    }
    ++item_walk.index;
    if (is_group(item) && (enter_closed || item->open)) {
      walk_items(item, callback, int16_t(depth + 1), enter_closed);
      if (item_walk.stop) {
        // Only the call at depth 1 sets this, with its own child, which is the top-level group
        // above the stop. A stop at the top level returns earlier and leaves it null from the
        // reset.
        if (depth == 1) item_walk.stop_top_group = item;
        return;
      }
    }
    node = above;
  }
}

// The state of one query: the row or item looked for, and what was found.
struct row_query {
  int16_t row;
  cruiser* item;
};
row_query query;

// Resets the walk and walks the current document's rows; false without a current document.
bool walk_document(item_walk_callback callback) {
  // Resetting first makes each query count rows from 0.
  reset_item_walk();
  if (current_document == nullptr) return false;
  walk_layer_items(&current_document->header, callback, 1);
  return true;
}

int16_t stop_at_row(cruiser* item, int16_t index, int16_t) {
  // Stops at the item whose index equals the row. A negative row or one past the end never
  // matches, so query.item stays null.
  if (index != query.row) return 1;
  query.item = item;
  return 0;
}

int16_t stop_at_item(cruiser* item, int16_t, int16_t) { return item == query.item ? 0 : 1; }

// Walks to query.item; true when it is a row.
bool walk_to_item(cruiser* item) {
  query.item = item;
  // stop is set only when the item was reached as a row; members of closed groups are never
  // reached.
  return walk_document(stop_at_item) && item_walk.stop;
}

// The selected rows, each handed to a visit procedure with its window rectangle united into one.
struct selected_rows {
  Rect window_rect;
  int16_t count;
  cruiser* first;
  selection_summary_counts* summary;
};
selected_rows selected;

int16_t visit_selected_row(cruiser* item, int16_t, int16_t) {
  // Unselected rows are passed over without stopping the walk.
  if (!item->selected) return 1;
  Rect rect;
  doc_rect_to_window(current_document, item, &rect);
  if (selected.count++ == 0) {
    selected.window_rect = rect;
    selected.first = item;
  } else {
    UnionRect(&selected.window_rect, &rect, &selected.window_rect);
  }
  // A selected image item or group clears no_images_or_groups. A group sets has_images when
  // selection_is_all_images holds; otherwise it clears groups_all_images.
  if (selection_summary_counts* summary = selected.summary) {
    if (item->kind == cruiser_image) {
      ++summary->images;
      summary->no_images_or_groups = 0;
      summary->has_images = 1;
    } else if (is_group(item)) {
      ++summary->groups;
      summary->no_images_or_groups = 0;
      if (selection_is_all_images(item))
        summary->has_images = 1;
      else
        summary->groups_all_images = 0;
    }
  }
  return 1;
}

bool walk_selected(Rect* window_rect, selection_summary_counts* summary) {
  // The summary pointer goes into the shared state so that the callback can reach it.
  selected = {{}, 0, nullptr, summary};
  walk_document(visit_selected_row);
  if (selected.count == 0) return false;
  *window_rect = selected.window_rect;
  return true;
}

}  // namespace

void reset_item_walk() { item_walk = {}; }

void walk_layer_items(cruiser* container, item_walk_callback callback, int16_t depth) {
  walk_items(container, callback, depth, false);
}

void walk_layer_items_from(cruiser* container, item_walk_callback callback, int16_t depth) {
  walk_items(container, callback, depth, true);
}

int16_t item_walk_index() { return item_walk.index; }

void reset_item_walk_all() { whole_walk = {}; }

void walk_all_layer_items(cruiser* container, item_walk_callback callback, int16_t depth) {
  ring_node* head = &container->children;
  for (ring_node* node = head->prev; node != head;) {
    ring_node* above = node->prev;
    cruiser* item = cruiser_of(node);
    item->depth = depth;
    if (callback != nullptr && callback(item, whole_walk.index, depth) == 0) {
      whole_walk.stop = 1;
      return;
    }
    ++whole_walk.index;
    if (is_group(item)) {
      walk_all_layer_items(item, callback, int16_t(depth + 1));
      if (whole_walk.stop) return;
    }
    node = above;
  }
}

int16_t item_walk_all_index() { return whole_walk.index; }

int16_t object_list_row_count() {
  // A walk with no callback only counts the rows.
  walk_document(nullptr);
  return item_walk.index;
}

cruiser* item_at_row(int16_t row) {
  query = {row, nullptr};
  walk_document(stop_at_row);
  return query.item;
}

int16_t item_row_index(cruiser* item) {
  walk_to_item(item);
  return item_walk.index;
}

cruiser* containing_group_of(cruiser* item) {
  if (walk_to_item(item)) return item_walk.stop_container;
  debug_message("containing_group_of: returns NULL");
  return nullptr;
}

cruiser* outermost_group_of(cruiser* item) { return walk_to_item(item) ? item_walk.stop_top_group : nullptr; }

bool current_item_bounds(Rect* window_rect, int16_t* count, cruiser** first) {
  const bool found = walk_selected(window_rect, nullptr);
  *count = selected.count;
  *first = selected.first;
  return found;
}

bool selection_summary(Rect* window_rect, selection_summary_counts* counts) {
  *counts = {0, 0, 1, 1, 0};
  return walk_selected(window_rect, counts);
}
