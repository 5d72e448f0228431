// The depth-first walks of the layer tree and the for-each walks.
#include "imagestore/layers/layer_walk.h"

#include <cstring>

#include "toolbox/memory.h"

namespace {

// This is the one walk behind every layer_iter function and the backward-walk questions. Starting
// any of them discards the walk in progress.
layer_walk program_walk = {};

// One step in either direction: forward takes next links and first children, backward previous
// links and last children.
template <bool backward>
cruiser* step_layer_walk(layer_walk* walk) {
  for (;;) {
    ring_node* node = walk->positions[walk->depth];
    // A level's ring is finished at its head. At level 0 the walk is over, and later calls keep
    // answering none.
    if (node == walk->heads[walk->depth]) {
      if (walk->depth == 0) return nullptr;
      --walk->depth;
      continue;
    }
    // The position moves past the item before it is returned or entered, so a level resumes after
    // a group once the group's children are done. A backward walk therefore leaves each level's
    // position just before its current item.
    walk->positions[walk->depth] = backward ? node->prev : node->next;
    cruiser* item = cruiser_of(node);
    if (!is_group(item)) {
      // Example: a top-level image gets 1, and an image inside one group gets 2.
      if (!backward) item->depth = int16_t(walk->depth + 1);
      return item;
    }
    // A group deeper than the walk can hold is not entered; grouping and the file readers
    // never make one.
    if (walk->depth + 1 < layer_walk_levels) {
      ++walk->depth;
      walk->heads[walk->depth] = &item->children;
      walk->positions[walk->depth] = backward ? item->children.prev : item->children.next;
    }
    if (walk->return_groups) {
      // An entered group gets the same number as an item beside it; a top-level group gets 1.
      item->depth = walk->depth;
      return item;
    }
  }
}

// The item (or group) being walked at a level of a backward walk.
cruiser* walked_at(const layer_walk& walk, int16_t level) { return cruiser_of(walk.positions[level]->next); }

template <cruiser* (*step)(layer_walk*)>
cruiser* next_image(layer_walk* walk) {
  for (;;) {
    cruiser* item = step(walk);
    // The step enters groups, and items of other kinds are skipped here, so only images or the end
    // come back.
    if (item == nullptr || item->kind == cruiser_image) return item;
  }
}

}  // namespace

void begin_layer_walk(layer_walk* walk, ring_node* head, bool return_groups, bool backward) {
  walk->depth = 0;
  walk->heads[0] = head;
  // A backward walk starts at the ring's last item, the top one. Heads and positions of deeper
  // levels are set when a group is entered.
  walk->positions[0] = backward ? head->prev : head->next;
  walk->return_groups = return_groups;
}

cruiser* layer_walk_next(layer_walk* walk) { return step_layer_walk<false>(walk); }
cruiser* layer_walk_prev(layer_walk* walk) { return step_layer_walk<true>(walk); }

void layer_iter_begin(ring_node* ring_head, bool return_groups) {
  begin_layer_walk(&program_walk, ring_head, return_groups, false);
}
cruiser* layer_iter_next() { return layer_walk_next(&program_walk); }
cruiser* layer_iter_next_image() { return next_image<layer_walk_next>(&program_walk); }

void layer_iter_begin_reverse(ring_node* ring_head, bool return_groups) {
  begin_layer_walk(&program_walk, ring_head, return_groups, true);
}
cruiser* layer_iter_prev() { return layer_walk_prev(&program_walk); }
cruiser* layer_iter_prev_image() { return next_image<layer_walk_prev>(&program_walk); }

Handle save_layer_iter() {
  Handle saved = NewHandle(sizeof(layer_walk));
  if (saved != nullptr) std::memcpy(*saved, &program_walk, sizeof(layer_walk));
  return saved;
}

void restore_layer_iter(Handle saved) {
  if (saved == nullptr) return;
  std::memcpy(&program_walk, *saved, sizeof(layer_walk));
  DisposeHandle(saved);
}

cruiser* outermost_closed_group(cruiser* item) {
  // Levels are looked at from the top down, so the first closed group found is the outermost.
  // Example: at depth 2, under an open top-level group and a closed inner one, the inner group is
  // given.
  for (int16_t level = 0; level < program_walk.depth; ++level) {
    cruiser* group = walked_at(program_walk, level);
    if (!group->open) return group;
  }
  return item;
}

cruiser* walk_top_level_group(cruiser* item) {
  return program_walk.depth == 0 ? item : walked_at(program_walk, 0);
}

namespace {

// A backward walk of holder's tree, groups returned, stopped at item; false when not found.
bool walk_back_to(cruiser* holder, cruiser* item) {
  // This restarts the program's walk and leaves it stopped at item, which the callers then ask
  // about.
  layer_iter_begin_reverse(&holder->children, true);
  for (cruiser* found = layer_iter_prev(); found != nullptr; found = layer_iter_prev())
    if (found == item) return true;
  return false;
}

}  // namespace

cruiser* top_level_item_of(cruiser* holder, cruiser* item) {
  return walk_back_to(holder, item) ? walk_top_level_group(item) : nullptr;
}

cruiser* enclosing_group_of(cruiser* holder, cruiser* item) {
  if (!walk_back_to(holder, item)) return nullptr;
  // A group returned has been entered: its own level is one above the walk's depth.
  const int16_t level = int16_t(program_walk.depth - (is_group(item) ? 1 : 0));
  // Example: an item at the top level gives holder. An image inside top-level group G is at depth
  // 1, so it gives walked_at level 0, which is G.
  return level == 0 ? holder : walked_at(program_walk, int16_t(level - 1));
}

void for_each_selected_layer_in(cruiser* holder, layer_procedure procedure) {
  for (ring_node* node = holder->children.next; node != &holder->children;) {
    cruiser* item = cruiser_of(node);
    node = node->next;
    // An open group is entered whatever its own selected flag; a closed group is never entered.
    if (is_group(item) && item->open)
      for_each_selected_layer_in(item, procedure);
    else if (item->selected)
      procedure(item);
  }
}

void for_each_selected_layer(layer_procedure procedure) {
  if (current_document != nullptr) for_each_selected_layer_in(&current_document->header, procedure);
}

void for_each_layer_item_with(cruiser* item, layer_procedure procedure, bool groups_too) {
  for (ring_node* node = item->children.next; node != &item->children;) {
    cruiser* child = cruiser_of(node);
    // The next link is read before any call, so the procedure may move the item. A group is passed
    // before its members are walked.
    node = node->next;
    if (!is_group(child)) {
      procedure(child);
      continue;
    }
    if (groups_too) procedure(child);
    for_each_layer_item_with(child, procedure, groups_too);
  }
}

void for_each_layer_item(cruiser* item, layer_procedure procedure) {
  for_each_layer_item_with(item, procedure, false);
}

void for_each_layer_item_and_group(cruiser* item, layer_procedure procedure) {
  for_each_layer_item_with(item, procedure, true);
}
