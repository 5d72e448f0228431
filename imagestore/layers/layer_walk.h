// The depth-first walks of the layer tree, and the walks that apply a procedure to items.
//
// There is one walk for the whole program (layer_iter_...): a walk inside another saves it
// first (save_layer_iter) and puts it back afterwards (restore_layer_iter). Code of the layer
// tree that needs a second walk of its own keeps a layer_walk record and steps it directly.
#pragma once

#include <cstdint>

#include "imagestore/layers/layer_items.h"

// Levels a walk can hold: the layer tree nests groups at most 15 levels below the top.
constexpr int16_t layer_walk_levels = 16;

struct layer_walk {
  int16_t depth;  // 0 at the top level
  ring_node* heads[layer_walk_levels];
  ring_node* positions[layer_walk_levels];
  uint8_t return_groups;
};

// The next item forward (children after their group, bottom first) or backward (top first),
// or none at the end. An item found gets its depth field (1 at the top level), except that a
// backward walk sets it only on groups. With return_groups a group is returned before its
// children; without, only entered.
void begin_layer_walk(layer_walk* walk, ring_node* head, bool return_groups, bool backward);
cruiser* layer_walk_next(layer_walk* walk);
cruiser* layer_walk_prev(layer_walk* walk);

// The program's walk.
void layer_iter_begin(ring_node* ring_head, bool return_groups);
cruiser* layer_iter_next();
cruiser* layer_iter_next_image();
void layer_iter_begin_reverse(ring_node* ring_head, bool return_groups);
cruiser* layer_iter_prev();
cruiser* layer_iter_prev_image();
Handle save_layer_iter();  // none when memory is short
void restore_layer_iter(Handle saved);  // copies it back and frees it; nothing for none

// Questions about the backward walk in progress, asked about the item it just returned.
// The outermost closed group being walked around item, or item itself when all are open.
cruiser* outermost_closed_group(cruiser* item);
// The top-level group being walked, or item itself at the top level.
cruiser* walk_top_level_group(cruiser* item);

// The top-level item of holder's tree that contains item (item itself at the top), or none.
cruiser* top_level_item_of(cruiser* holder, cruiser* item);
// The group whose ring holds item (holder itself at the top level), or none when not found.
cruiser* enclosing_group_of(cruiser* holder, cruiser* item);

using layer_procedure = void (*)(cruiser* item);
// Every selected item of holder's ring in order: open groups are entered, not passed; a
// selected closed group is passed whole. The next link is read before each call, so the
// procedure may move the item it is given.
void for_each_selected_layer_in(cruiser* holder, layer_procedure procedure);
void for_each_selected_layer(layer_procedure procedure);  // the current document's
// Every item below item in order; groups entered, and passed first with groups_too.
void for_each_layer_item_with(cruiser* item, layer_procedure procedure, bool groups_too);
void for_each_layer_item(cruiser* item, layer_procedure procedure);
void for_each_layer_item_and_group(cruiser* item, layer_procedure procedure);
