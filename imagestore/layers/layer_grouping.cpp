// Grouping and ungrouping, with their undo records (kinds 13 and 12).
#include "imagestore/layers/layer_grouping.h"

#include <algorithm>

#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "shell/new_items.h"
#include "toolbox/events/events.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t undo_group = 13;
constexpr int16_t undo_ungroup = 12;
constexpr int16_t menu_name_group = 93;
constexpr int16_t group_name_format = 248;  // of string list 1: one integer placeholder, "%d"

// Levels below the item's own that walking into it takes: 0 for an item, 1 more than its
// deepest child for a group (an empty group still takes one).
int16_t nesting_height(const cruiser* item) {
  // A group holding a group that holds one image: the inner group is 0 + 1 = 1 and the outer 1 + 1
  // = 2. An empty group is 0 + 1 = 1.
  if (!is_group(item)) return 0;
  int16_t height = 0;
  for (const ring_node* node = item->children.next; node != &item->children; node = node->next)
    height = std::max(height, nesting_height(cruiser_of(node)));
  return int16_t(height + 1);
}

// The selected items in the order grouping takes them: open groups entered, closed groups whole.
struct grouping_scan {
  ring_node* first_predecessor = nullptr;  // where the group goes
  int16_t group_level = 0;
  int16_t deepest_below_group = 0;  // levels that the moved items take below the group
};

// Open groups are entered one level deeper. The first selected item found fixes where the group
// goes and at what level. Each selected item raises the depth the group must hold to at least one
// plus its own nesting.
void scan_selected(cruiser* holder, int16_t level, grouping_scan* scan) {
  for (ring_node* node = holder->children.next; node != &holder->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (is_group(item) && item->open) {
      scan_selected(item, int16_t(level + 1), scan);
      continue;
    }
    if (!item->selected) continue;
    if (scan->first_predecessor == nullptr) {
      scan->first_predecessor = node->prev;
      scan->group_level = level;
    }
    // A selected closed group of nesting 2 needs 3 levels below the new group.
    scan->deepest_below_group = std::max(scan->deepest_below_group, int16_t(1 + nesting_height(item)));
  }
}

// Walks in the same order as scan_selected and appends each selected item to the group's children,
// so they keep their relative order.
void move_selected_into(cruiser* holder, cruiser* group, bool noted) {
  for (ring_node* node = holder->children.next; node != &holder->children;) {
    cruiser* item = cruiser_of(node);
    // The next node is read before the item may be moved, since moving relinks its links into the
    // group.
    node = node->next;
    if (is_group(item) && item->open) {
      move_selected_into(item, group, noted);
      continue;
    }
    if (!item->selected) continue;
    // The old predecessor is taken before unlinking, so the undo note can put the item back in its
    // place.
    ring_node* predecessor = item->links.prev;
    ring_remove(&item->links);
    ring_insert_after(group->children.prev, &item->links);
    item->selected = 0;
    if (item->kind == cruiser_shape) layer_neighbours.deselect_all_shape_points(item);
    if (noted) layer_neighbours.note_grouped_item(item, predecessor);
  }
}

// The format of item 248 with the number in place of its placeholder, cut to 32 characters.
void make_group_name(StringPtr name, int16_t number) {
  Str255 format;
  GetIndString(format, 1, group_name_format);
  format_numbered_name(name, format, number);
}

void invalidate(image_record* document, const Rect& rect) {
  layer_neighbours.invalidate_doc_rect(document, rect);
}

// The document's selection becomes item.
void select_item(image_record* document, cruiser* item) {
  item->selected = 1;
  document->current_item = item;
  document->header.selected = 1;
  document->floating_flags[1] = 1;
  document->header.bounds = item->bounds;
  layer_neighbours.image_rect_to_window(document, item->bounds, &document->selection_window_rect);
}

void after_grouping_change(image_record* document) {
  layer_neighbours.update_floater_controls();
  layer_neighbours.adjust_menus();
  layer_neighbours.end_text_entry(document);
}

bool begin_grouping_undo(image_record* document, int16_t kind) {
  return layer_neighbours.begin_undo(document, kind, menu_name_group);
}

}  // namespace

bool group_selected_layers() {
  image_record* document = current_document;
  if (document == nullptr) return false;
  Rect selected_rect;
  int16_t selected_count = 0;
  cruiser* first_selected = nullptr;
  if (!layer_neighbours.current_item_bounds(&selected_rect, &selected_count, &first_selected)) return false;
  grouping_scan scan;
  scan_selected(&document->header, 0, &scan);
  if (scan.first_predecessor == nullptr) return false;
  // A group level of 2 with an item taking 3 levels needs 5 levels, and is refused with a beep
  // unless layer_walk_levels is above 5.
  if (scan.group_level + scan.deepest_below_group >= layer_walk_levels) {
    SysBeep(1);
    return false;
  }
  cruiser* group = new_group_cruiser();
  if (group == nullptr) return false;
  group->open = 0;
  group->selected = 1;
  // The counter goes up before naming, so the first group of a fresh document is number 1.
  make_group_name(group->name, ++document->group_counter);

  // When the undo record cannot be started, the grouping still happens; only the notes to the undo
  // record are skipped.
  const bool noted = begin_grouping_undo(document, undo_group);
  // The old places are invalidated before the move, while each item still has its old bounds.
  for_each_selected_layer_in(&document->header, [](cruiser* item) { invalidate(current_document, item->bounds); });
  move_selected_into(&document->header, group, noted);
  // first_predecessor is never a moved item: a selected item before it would have been found
  // first. The group therefore takes the place of the first selected item.
  ring_insert_after(scan.first_predecessor, &group->links);
  if (noted) layer_neighbours.keep_grouping(group, nullptr, document->header.bounds, 1, 1);

  layer_neighbours.update_floater_controls();
  // The bounds come from the group's new children; select_item then copies them into the
  // document's selection.
  layer_item_bounds(group, &group->bounds);
  select_item(document, group);
  document->floating_flags[0] = 0;
  document->floating_flags[2] = 0;
  invalidate(document, group->bounds);
  document->changed = 1;
  after_grouping_change(document);
  return true;
}

void ungroup_layer(cruiser* item) {
  image_record* document = current_document;
  if (document == nullptr || !is_group(item)) return;
  invalidate(document, item->bounds);
  // Children go in one by one, each after the last, starting after the group's old predecessor, so
  // they keep their order in the group's place.
  ring_node* predecessor = item->links.prev;
  const bool noted = begin_grouping_undo(document, undo_ungroup);
  if (noted) layer_neighbours.keep_grouping(item, predecessor, document->header.bounds, 0, 1);
  ring_remove(&item->links);
  while (!ring_is_empty(&item->children)) {
    cruiser* child = cruiser_of(item->children.next);
    if (noted) layer_neighbours.note_grouped_item(child, child->links.prev);
    ring_remove(&child->links);
    ring_insert_after(predecessor, &child->links);
    predecessor = &child->links;
    Rect bounds;
    layer_item_bounds(child, &bounds);
    // Each child is selected in turn, so the last child ends as the current item.
    select_item(document, child);
    invalidate(document, child->bounds);
  }
  document->changed = 1;
  // Without an undo record nothing keeps the emptied group.
  if (noted) return;
  // current_item is cleared when it names the group, so the document keeps no pointer to the freed
  // group.
  if (document->current_item == item) document->current_item = nullptr;
  dispose_cruiser(item);
}

void ungroup_selected_layers() {
  image_record* document = current_document;
  if (document == nullptr || document->current_item == nullptr) return;
  // ungroup_layer returns at once for items that are not groups, so only selected groups are taken
  // apart.
  for_each_selected_layer(ungroup_layer);
  after_grouping_change(document);
}
