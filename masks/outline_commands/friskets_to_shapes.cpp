/*
 * Turns each selected frisket into a filled path shape. frisket_to_shape fits curves when needed,
 * copies the control records into a new shape parked on the file-local new_shapes ring, and frees
 * the frisket. friskets_to_shapes then moves every parked shape to the end of the document's layer
 * ring, selecting and invalidating each one. The undo record and the frisket copy come first, and
 * fitting failures are gathered in fitting_ran_out and reported once at the end.
 */
#include "masks/outline_commands/friskets_to_shapes.h"

#include <cstring>

#include "floaters/floater_neighbours.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/windows/current_tool.h"
#include "masks/frisket_curves.h"
#include "masks/frisket_modes.h"
#include "masks/frisket_selection.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_items.h"
#include "masks/shape_points.h"
#include "shell/messages.h"

namespace {

constexpr int16_t message_out_of_memory = 11;

ring_node new_shapes;
bool fitting_ran_out;

}  // namespace

frisket_shape* frisket_to_shape(frisket_shape* f) {
  // Only a frisket without control records is fitted.
  if (f->control_count <= 0) {
    fit_frisket_curves(f);
    fitting_ran_out = fitting_ran_out || fit_frisket_failed;
  }
  // Fitting can still leave no control records; the frisket then stays as it is.
  if (f->control_count <= 0) return nullptr;
  shape_item* shape = create_shape_item(nullptr, shape_path, f->control_count, shape_filled);
  if (!shape) return nullptr;
  // Appended at the tail, so the shapes reach the document in the order their friskets were
  // converted.
  ring_insert_after(new_shapes.prev, &shape->header.links);
  const bool locked = lock_shape_points(shape);
  const bool taken = take_frisket_controls(f);
  shape_point* points = shape_points(shape);
  const frisket_cpt* controls = frisket_controls(f);
  for (int16_t i = 0; i < f->control_count; i++) {
    // Zeroed first, so any field not copied below starts at zero.
    points[i] = {};
    points[i].flags = uint32_t(controls[i].flags);
    points[i].anchor = controls[i].anchor;
    points[i].leaving = controls[i].first_control;
    points[i].arriving = controls[i].second_control;
  }
  // The point past the last is a copy of the first, closing the path.
  points[f->control_count] = points[0];
  give_back_frisket_controls(f, taken);
  unlock_shape_points(shape, locked);
  shape_bounds(shape);
  // The frisket is unlinked and freed only after the shape holds its copy.
  ring_remove(&f->links);
  free_frisket_shape(f);
  return nullptr;
}

void friskets_to_shapes() {
  image_record* document = current_document;
  if (!document || !any_frisket_selected(document)) return;
  // Without the record or the copy of the friskets nothing could bring them back: convert none.
  const bool undone = begin_document_undo(undo_name_friskets_to_shapes);
  // With undo off, nothing is needed. If the record began but the copy failed, the record is
  // undone before the error is reported.
  if (!document->undo_off && (!undone || !copy_friskets_to_undo(document))) {
    if (undone) undo_last(true);
    report_error(message_out_of_memory);
    return;
  }
  fitting_ran_out = false;
  ring_init(&new_shapes);
  for_each_selected_frisket(frisket_to_shape);
  // Each shape leaves new_shapes before joining the layer ring. It is noted as added only when an
  // undo record exists.
  while (!ring_is_empty(&new_shapes)) {
    cruiser* shape = &shape_of_node(new_shapes.next)->header;
    ring_remove(&shape->links);
    ring_insert_after(document->header.children.prev, &shape->links);
    if (undone) note_cruiser_added(shape);
    make_selection_current(document, shape, true, false);
    invalidate_layer_item(shape);
  }
  if (fitting_ran_out) report_error(message_out_of_memory);
  select_tool(adjuster_tool);
  recheck_friskets();
  update_floater_controls(1);
}
