// Selecting and deselecting layer items and clearing the selection.
#include "floaters/selection_changes.h"

#include "floaters/floater_controls.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/view/view_transform.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

// Floater control sets of palette 5.
constexpr int16_t group_control_set = 21;
constexpr int16_t text_control_set = 22;
// Every other item kind, and no item at all, gets the adjuster's set.
constexpr int16_t adjuster_control_set = 7;

// The document's mask bytes follow the item: an image item's own bytes are copied, and any other
// item clears both.
void take_mask_pair(image_record* document, cruiser* item) {
  const bool image = is_image_item(item);
  mask_on_of(document) = image ? mask_on_of(image_of(item)) : 0;
  mask_inverted_of(document) = image ? mask_inverted_of(image_of(item)) : 0;
}

// The document's selection rectangle becomes the item's bounds, so the window rectangle derived
// later follows the item.
void make_current(image_record* document, cruiser* item) {
  set_current_cruiser(document, item);
  item->selected = 1;
  document->header.bounds = item->bounds;
}

// Shape items also send their values to the palette before the object list is scrolled to the
// current item.
void sync_floater_palette(cruiser* item) {
  show_floater_controls_of(item);
  if (item != nullptr && item->kind == cruiser_shape) floater_hooks.take_shape_values(item);
  floater_hooks.scroll_object_list_to_current();
}

// Takes the item out of a multiple selection; false when no selected item remains.
bool toggle_off(image_record* document, cruiser* item) {
  // The flag is cleared before current_item_bounds is asked. When that call reports nothing, the
  // selected, floating and both mask bytes are cleared and the current item goes. Otherwise the
  // first item it reports becomes current.
  item->selected = 0;
  Rect rect;
  int16_t count;
  cruiser* first;
  if (!current_item_bounds(&rect, &count, &first)) {
    document->header.selected = 0;
    floating_of(document) = 0;
    document->current_item = nullptr;
    mask_on_of(document) = 0;
    mask_inverted_of(document) = 0;
    adjust_menus_now();
    return false;
  }
  document->header.selected = 1;
  floating_of(document) = 1;
  make_current(document, first);
  return true;
}

// Each mode is turned off through its hook when that hook has been replaced, and otherwise by
// writing the document's two bytes directly.
void frisket_modes_off(image_record* document) {
  if (!still_default(floater_hooks, &floater_neighbours::set_frisket_drawing_mode)) {
    floater_hooks.set_frisket_drawing_mode(0);
  } else {
    drawing_on_of(document) = 0;
    drawing_variant_of(document) = 0;
  }
  if (!still_default(floater_hooks, &floater_neighbours::set_frisket_visibility)) {
    floater_hooks.set_frisket_visibility(0);
  } else {
    visibility_on_of(document) = 0;
    visibility_variant_of(document) = 0;
  }
}

// InvalRect works on the current port, so the window is made the port first. A missing document or
// window is skipped.
void invalidate_window_rect(image_record* document, const Rect& rect) {
  if (document == nullptr || document->window == nullptr) return;
  SetPort(static_cast<GrafPtr>(document->window));
  InvalRect(&rect);
}

}  // namespace

// An open group's own flag is never tested; only its members are, recursively. A closed group
// counts by its own flag.
bool any_item_selected(cruiser* container) {
  for (ring_node* node = container->children.next; node != &container->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (is_group(item) && item->open) {
      if (any_item_selected(item)) return true;
    } else if (item->selected) {
      return true;
    }
  }
  return false;
}

// Groups are entered whatever their flag or openness, so members of closed groups are cleared too.
// Redraws go to current_document and are skipped when there is none.
void deselect_items_in_ring(cruiser* container) {
  for (ring_node* node = container->children.next; node != &container->children; node = node->next) {
    cruiser* item = cruiser_of(node);
    if (is_group(item)) deselect_items_in_ring(item);
    if (!item->selected) continue;
    item->selected = 0;
    if (current_document != nullptr) invalidate_doc_rect(current_document, item);
  }
}

// A marquee or a frisket selection with no selected item is cleared first, so the item replaces it
// and does not join it.
void make_selection_current(image_record* document, cruiser* item, bool sync_palette, bool toggle) {
  uint8_t marquee, floating;
  if (!any_item_selected(&document->header) && selection_state_of(document, &marquee, &floating))
    clear_selection(document);
  bool selection_left = true;
  if (!item->selected || !toggle) {
    document->header.selected = 1;
    floating_of(document) = 1;
    take_mask_pair(document, item);
    // This runs before make_current sets the item's flag, so the new item is not itself cleared. A
    // plain click on an unselected item drops the others; a toggle click adds to them.
    if (!toggle && !item->selected && any_item_selected(&document->header)) deselect_items_in_ring(&document->header);
    make_current(document, item);
  } else {
    selection_left = toggle_off(document, item);
  }
  if (selection_left) {
    // The window rectangle is derived again from the bounds that make_current or toggle_off has
    // just set.
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
    if (document->window != nullptr) SetPort(static_cast<GrafPtr>(document->window));
    adjust_menus_now();
    if (sync_palette) sync_floater_palette(item);
  }
  // This runs even when the toggle left nothing selected.
  update_floater_controls(1);
}

// A null document, or one with no selection, skips everything but the frisket list update.
void clear_selection(image_record* document) {
  uint8_t marquee, floating;
  if (document != nullptr && selection_state_of(document, &marquee, &floating)) {
    if (marquee) floater_hooks.erase_marquee(document);
    if (floating) {
      Rect rect;
      int16_t count;
      cruiser* first;
      if (current_item_bounds(&rect, &count, &first)) invalidate_window_rect(current_document, rect);
      // A replaced object_list_changed hook takes over the deselecting; otherwise the document's
      // whole ring is cleared here.
      if (!still_default(floater_hooks, &floater_neighbours::object_list_changed))
        floater_hooks.object_list_changed();
      else
        deselect_items_in_ring(&document->header);
      document->current_item = nullptr;
      floating_of(document) = 0;
    }
    mark_selection_inactive(document);
    // Only a selection without a marquee (friskets, or a floater with friskets) turns the frisket
    // modes off.
    if (!marquee) {
      frisket_modes_off(document);
      adjust_menus_now();
    }
    floater_hooks.sync_selection_readouts(0);
  }
  update_frisket_list_now();
}

void show_floater_controls_of(cruiser* item) {
  if (!floater_hooks.floater_palette_open()) return;
  const int16_t set = item != nullptr && is_group(item) ? group_control_set
                      : is_text_shape(item)              ? text_control_set
                                                         : adjuster_control_set;
  floater_hooks.show_floater_control_set(set);
}

void mark_selection_active(image_record* document) {
  document->header.selected = 1;
  adjust_menus_now();
}

void mark_selection_inactive(image_record* document) {
  document->header.selected = 0;
  adjust_menus_now();
}

// Either tool leaves the current tool in place; any other tool is replaced by the selection tool.
void switch_to_selection_tool() {
  const int16_t tool = floater_hooks.current_tool();
  if (tool != selection_tool && tool != floater_adjuster_tool) floater_hooks.select_tool(selection_tool);
}

void update_floater_controls(int16_t now) {
  // While the controls are frozen, neither the derived values nor the palette are touched.
  if (floater_controls_frozen) return;
  derive_floater_controls(now);
  floater_hooks.sync_floater_palette(now);
}
