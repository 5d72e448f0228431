// Grouping, dropping and reselecting the layer items of the current document.
#include "floaters/floater_commands.h"

#include "floaters/drop_floaters.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_settings.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_grouping.h"
#include "imagestore/view/view_transform.h"

void group_selected_items() { group_selected_layers(); }

void ungroup_selected_items() { ungroup_selected_layers(); }

// Only the top level of the document's layer ring is searched, so a selected group nested inside
// another group does not count. At the first selected group found, the selected layers are
// ungrouped once and the walk stops. With no document, or no selected group, nothing happens.
void ungroup_selected_group() {
  image_record* document = current_document;
  if (document == nullptr) return;
  for (ring_node* node = document->header.children.next; node != &document->header.children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (item->selected && is_group(item)) {
      ungroup_selected_layers();
      return;
    }
  }
}

void drop_command() {
  image_record* document = current_document;
  uint8_t marquee = 0, floating = 0;
  // The drop runs only when selection_state_of answers true and reports the selection as floating.
  // The marquee byte it fills is not read here.
  if (document != nullptr && selection_state_of(document, &marquee, &floating) && floating)
    drop_selected_floaters(document);
}

void drop_all_command() {
  image_record* document = current_document;
  if (document == nullptr) return;
  // After everything is dropped, the controls are derived again at once and the menus are brought
  // up to date, because the layer ring they depend on has changed.
  drop_all_floaters(document);
  update_floater_controls(1);
  adjust_menus_now();
}

void mask_from_friskets_command() {
  image_record* document = current_document;
  if (document != nullptr && is_image_item(document->current_item))
    mask_from_selected_friskets(image_of(document->current_item));
}

void reselect_from_object_list() {
  image_record* document = current_document;
  if (document != nullptr) {
    Rect window_rect;
    int16_t count = 0;
    cruiser* first = nullptr;
    // current_item_bounds reports the selected items' count and the first of them. When it answers
    // true, the document gets a floating selection whose current item is that first item. The
    // selection rectangle is taken from the first item's bounds and converted to window
    // coordinates. Otherwise the selection, floating byte, current item and mask pair are all
    // cleared.
    if (current_item_bounds(&window_rect, &count, &first)) {
      document->header.selected = 1;
      floating_of(document) = 1;
      document->current_item = first;
      document->header.bounds = first->bounds;
      image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
      floater_hooks.scroll_object_list_to_current();
    } else {
      document->header.selected = 0;
      floating_of(document) = 0;
      document->current_item = nullptr;
      mask_on_of(document) = 0;
      mask_inverted_of(document) = 0;
    }
  }
  // The controls and menus are refreshed even when there is no current document.
  update_floater_controls(1);
  adjust_menus_now();
}

// A selected item is cleared and not entered, so the members of a selected group keep their own
// selection. Only an open, unselected group is walked into. The result is true when any byte was
// cleared at any depth. The recursive call is placed first in the || so that it always runs.
bool deselect_members(cruiser* group) {
  bool changed = false;
  for (ring_node* node = group->children.next; node != &group->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (item->selected) {
      item->selected = 0;
      changed = true;
    } else if (is_group(item) && item->open) {
      changed = deselect_members(item) || changed;
    }
  }
  return changed;
}

void deselect_all_items() {
  image_record* document = current_document;
  if (document == nullptr) return;
  uint8_t marquee = 0, floating = 0;
  // The selection is cleared only when there is a current item and the state query succeeds.
  if (document->current_item != nullptr && selection_state_of(document, &marquee, &floating)) clear_selection(document);
  // The controls are re-derived only when some item was actually deselected.
  if (deselect_members(&document->header)) update_floater_controls(1);
}
