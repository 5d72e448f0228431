// Opacity, feather and composite method of the selected items, Select All and the deselection
// of every item.
#include "floaters/object_list_commands.h"

#include "floaters/floater_controls.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_settings.h"
#include "floaters/item_window_rects.h"
#include "floaters/layer_tree_walks.h"
#include "floaters/object_list.h"
#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_points.h"
#include "masks/shape_undo.h"

namespace {

// The undo-step name numbers passed to begin_undo for the opacity and composite method steps.
constexpr int16_t menu_name_opacity = 212, menu_name_composite_method = 2;

// Whether the opacity step began: the old opacities are kept in it.
bool opacity_recorded = false;
// The row count taken when select_all_items or deselect_all_layer_items starts; the row callbacks
// hand it to redraw_object_list_row, which draws any row at or past it as an empty row.
int16_t rows_counted = 0;

// Old values are noted only while the opacity undo step is open: images through
// note_floater_opacity, shapes through their saved attributes, and other kinds not at all. The
// slider value is set in every case.
void take_opacity(cruiser* item) {
  if (opacity_recorded) {
    if (item->kind == cruiser_image)
      note_floater_opacity(item);
    else if (item->kind == cruiser_shape)
      save_shape_attributes_for_undo(item);
  }
  set_floater_opacity(item, floater_controls.opacity_slider_value);
}

// A group does not take the opacity itself; each of its layer items takes it instead.
void apply_opacity_to_item(cruiser* item) {
  if (is_group(item))
    for_each_layer_item(item, take_opacity);
  else
    take_opacity(item);
}

// Walk callback for one row. An item that is already selected is left alone and not redrawn. A
// newly selected item has all its shape points selected, its row redrawn and its area in the
// document invalidated. It returns 1 for every item.
int16_t select_row(cruiser* item, int16_t row, int16_t) {
  if (item->selected) return 1;
  item->selected = 1;
  select_all_shape_points(item);
  redraw_object_list_row(item, row, rows_counted);
  invalidate_doc_rect(current_document, item);
  return 1;
}

// Used by both deselection walks. A text shape also has its text deactivated through the hook.
void deselect_item(cruiser* item) {
  item->selected = 0;
  deselect_all_shape_points(item);
  if (is_text_shape(item)) floater_hooks.deactivate_text_shape(item);
}

// Only a row that was selected is redrawn. Unlike select_row, nothing in the document is
// invalidated here.
int16_t deselect_row(cruiser* item, int16_t row, int16_t) {
  if (!item->selected) return 1;
  deselect_item(item);
  redraw_object_list_row(item, row, rows_counted);
  return 1;
}

// Callback for the walk over all layer items. It clears the selection without drawing any row,
// because deselect_row has already redrawn the rows that were selected.
int16_t deselect_any(cruiser* item, int16_t, int16_t) {
  if (item->selected) deselect_item(item);
  return 1;
}

}  // namespace

void apply_opacity_to_selected() {
  image_record* document = current_document;
  if (document == nullptr) return;
  // The result of begin_undo decides whether take_opacity notes old values. The flag is cleared
  // after the walk, so opacity set outside this step notes nothing.
  opacity_recorded = begin_undo(document, undo_shape_attributes, menu_name_opacity);
  for_each_selected_layer(apply_opacity_to_item);
  opacity_recorded = false;
  adjust_menus_now();
}

// The slider value is stored before the palette is synced, so the palette shows the new value when
// the selected items take it.
void adjuster_digit(Fixed value) {
  floater_controls.opacity_slider_value = value;
  floater_hooks.sync_floater_palette(1);
  apply_opacity_to_selected();
}

void feather_slider_changed() {
  image_record* document = current_document;
  if (document != nullptr && is_image_item(document->current_item))
    floater_feather_command(image_of(document->current_item), floater_controls.feather_slider_value, 1);
}

void composite_popup_set() {
  image_record* document = current_document;
  if (document == nullptr || !is_image_item(document->current_item)) return;
  image_record* floater = image_of(document->current_item);
  // When the undo step begins, the newest record keeps the floater and its old method before the
  // change. When it does not begin, the method still changes, but without a record.
  if (begin_undo(document, undo_composite_method, menu_name_composite_method)) {
    undo_record* record = newest_undo_record(document);
    record->other_item = &floater->header;
    record->saved_values[0] = floater->composite_method;
  }
  // The pop-up value starts at 1 and the stored method starts at 0: choosing item 1 stores method
  // 0.
  floater->composite_method = int16_t(floater_controls.composite_popup_value - 1);
  invalidate_doc_rect(document, &floater->header);
  document->changed = 1;
  adjust_menus_now();
}

void select_all_items() {
  image_record* document = current_document;
  if (document == nullptr) return;
  // Counted once before the walk, so every redrawn row is compared against the same total.
  rows_counted = object_list_row_count();
  reset_item_walk();
  walk_layer_items(&document->header, select_row, 1);
  Rect window_rect;
  int16_t count = 0;
  cruiser* first = nullptr;
  // When current_item_bounds finds nothing, the document is left with no selection, no floating
  // flag, no mask and no current item.
  if (!current_item_bounds(&window_rect, &count, &first)) {
    document->header.selected = 0;
    floating_of(document) = 0;
    mask_on_of(document) = 0;
    mask_inverted_of(document) = 0;
    document->current_item = nullptr;
    adjust_menus_now();
    return;
  }
  document->header.selected = 1;
  floating_of(document) = 1;
  // Otherwise the first item found becomes current, and the document's selection bounds become its
  // bounds, mapped to a window rectangle.
  set_current_cruiser(document, first);
  document->header.bounds = first->bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  adjust_menus_now();
  show_floater_controls_of(first);
  scroll_object_list_to_current();
  update_floater_controls(1);
}

int16_t deselect_all_layer_items() {
  image_record* document = current_document;
  if (document == nullptr) return 0;
  rows_counted = object_list_row_count();
  reset_item_walk();
  // There are two passes: deselect_row redraws the rows that were selected, then deselect_any over
  // all layer items clears any item that is still selected. The value returned is the index the
  // second walk reached.
  walk_layer_items(&document->header, deselect_row, 1);
  reset_item_walk_all();
  walk_all_layer_items(&document->header, deselect_any, 1);
  return item_walk_all_index();
}

void object_list_changed() {
  deselect_all_layer_items();
  update_floater_controls(0);
}
