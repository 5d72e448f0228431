/*
 * Finds the common centre of the selection and runs a point procedure over every selected shape in
 * one undo step. Both walks pass plain callbacks to for_each_selected_layer, so the running sum,
 * the count and the procedure sit in file state that each entry point sets before its walk.
 */
#include "floaters/transforms/selected_shapes.h"

#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "floaters/transforms/transform_geometry.h"
#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_queries.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_store.h"
#include "masks/shape_items.h"

namespace {

// Reset by selected_items_centre before every walk.
double centre_sum[2];
int16_t centre_count;

void add_item_centre(cruiser* item) {
  if (item->kind == cruiser_shape) {
    const Fixed* b = shape_of(item)->fixed_bounds;
    centre_sum[0] += (b[0] / 65536.0 + b[2] / 65536.0) / 2;
    centre_sum[1] += (b[1] / 65536.0 + b[3] / 65536.0) / 2;
  } else if (is_group(item)) {
    centre_sum[0] += (item->bounds.left + item->bounds.right) * 0.5;
    centre_sum[1] += (item->bounds.top + item->bounds.bottom) * 0.5;
  } else {
    // Image floaters and other kinds add nothing and are not counted.
    return;
  }
  ++centre_count;
}

shape_point_procedure point_procedure = nullptr;

void transform_shape_item(cruiser* item) {
  // Invalidated before and after, so both the old and the moved outline are redrawn.
  invalidate_doc_rect(current_document, item);
  transform_shape_tree(item, point_procedure);
  invalidate_doc_rect(current_document, item);
}

}  // namespace

bool selected_items_centre(Fixed centre[2]) {
  centre_sum[0] = centre_sum[1] = 0;
  centre_count = 0;
  for_each_selected_layer(add_item_centre);
  if (centre_count == 0) return false;
  // Two items centred at x 10 and 30 give 20.
  centre[0] = fixed_from_double(centre_sum[0] / centre_count);
  centre[1] = fixed_from_double(centre_sum[1] / centre_count);
  return true;
}

void transform_selected_shapes(image_record* document, int16_t menu_name_id, shape_point_procedure procedure) {
  begin_document_undo(menu_name_id);
  point_procedure = procedure;
  for_each_selected_layer(transform_shape_item);
  // Cleared so that no later walk sees a stale procedure.
  point_procedure = nullptr;
  document->changed = 1;
  adjust_menus_now();
}
