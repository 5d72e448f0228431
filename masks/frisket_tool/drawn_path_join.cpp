/*
 * Finishes a freehand path. join_drawn_path first grows the selected open path's point block, and
 * only when that succeeds does extend_path append the drawn points to it. Otherwise keep_new_path
 * keeps the drawn path and styles it from the shape defaults. Both roads open an undo step, save
 * the friskets for undo, clear the selections and select the new last point, and the document is
 * then marked changed.
 */
#include "masks/frisket_tool/drawn_path_join.h"

#include <cstdlib>

#include "floaters/selection_changes.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_transform.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_points.h"
#include "masks/shape_undo.h"
#include "materials/current_colours.h"
#include "shell/preferences.h"
#include "toolbox/memory.h"
#include "toolbox/resources/big_endian.h"

namespace {

// The marquee or floating selection cleared, and the marks of the selected points.
void clear_selections(image_record* document) {
  bool floating = false;
  // clear_selection runs only when a marquee or floating selection is reported.
  if (document_hooks.selection_state_of(document, &floating)) clear_selection(document);
  // The point marks are cleared on each item of the document's header ring, but only when some
  // point is selected.
  if (point_selection.count > 0) {
    for (ring_node* node = document->header.children.next; node != &document->header.children; node = node->next)
      deselect_all_shape_points(cruiser_of(node));
  }
}

void select_last_point(shape_item* s) {
  if (s->point_count > 0) shape_points(s)[s->point_count - 1].flags |= point_selected;
}

// An extended path whose ends meet within 4 window pixels is closed on its first point.
void close_when_ends_meet(shape_item* s) {
  const int16_t n = int16_t(s->point_count);
  if (n < 3) return;
  shape_point* p = shape_points(s);
  const int64_t reach = 4 * int64_t(zoom_factor(current_document));
  if (std::llabs(int64_t(p[n - 1].anchor.x) - p[0].anchor.x) >= reach ||
      std::llabs(int64_t(p[n - 1].anchor.y) - p[0].anchor.y) >= reach)
    return;
  // The last point is dropped and overwritten by the first, so it becomes the closing copy. For
  // example, n = 5 gives a count of 4 with p[4] = p[0], and the block shrinks to five points.
  s->point_count = uint16_t(n - 1);
  p[n - 1] = p[0];
  s->header.flags &= ~shape_open;
  SetHandleSize(s->points, Size(n) * Size(sizeof(shape_point)));
}

shape_item* extend_path(image_record* document, shape_item* drawn, shape_item* s, bool first) {
  begin_document_undo(undo_name_extend_path);
  save_shape_geometry_for_undo(&s->header);
  copy_friskets_to_undo(document);
  clear_selections(document);
  // When the drag continues from the first point, the path is reversed so that the selected end
  // comes last.
  if (first) reverse_open_path(s);
  const int16_t ns = int16_t(s->point_count), nn = int16_t(drawn->point_count);
  shape_point* p = shape_points(s);
  const shape_point* q = shape_points(drawn);
  // The drawn path's first point overwrites the selected path's last point, where the two meet.
  // For example, ns = 5 and nn = 3 fill p[4..6] and give a count of 7.
  for (int16_t i = 0; i < nn; ++i) p[ns - 1 + i] = q[i];
  s->point_count = uint16_t(ns + nn - 1);
  select_last_point(s);
  // The closing copy goes after the last point; the block, grown to ns + nn points, has room for
  // it at index ns + nn - 1.
  p[s->point_count] = p[0];
  shape_bounds(s);
  // The drawn path is disposed only after its points have been copied.
  ring_remove(&drawn->header.links);
  dispose_cruiser(&drawn->header);
  invalidate_layer_item(&s->header);
  close_when_ends_meet(s);
  return s;
}

shape_item* keep_new_path(image_record* document, shape_item* drawn) {
  begin_document_undo(undo_name_draw_path);
  note_cruiser_added(&drawn->header);
  copy_friskets_to_undo(document);
  clear_selections(document);
  select_last_point(drawn);
  const uint32_t flags = read_be32(shape_defaults);
  const uint32_t primary = current_colors.primary;
  // Fill and stroke are cleared first, so only the big-endian defaults word decides them.
  drawn->header.flags &= ~(shape_filled | shape_stroked);
  if (flags & drawn_path_filled) {
    drawn->header.flags |= shape_filled;
    drawn->fill_colour = primary;
  }
  if (flags & drawn_path_stroked) {
    drawn->header.flags |= shape_stroked;
    drawn->stroke_colour = primary;
  }
  shape_bounds(drawn);
  return drawn;
}

}  // namespace

shape_item* join_drawn_path(shape_item* drawn, shape_item* selected_path, bool first, frisket_point anchor) {
  image_record* document = current_document;
  shape_item* result = nullptr;
  // A join needs an open drawn path whose first point lies near the selected end point.
  const bool joins = shape_is_open(drawn) && selected_path != nullptr && drawn->point_count > 0 &&
                     near_handle(shape_points(drawn)[0].anchor, anchor);
  // The selected path's block grows before anything changes: when it cannot, the drawn path
  // stays a path of its own.
  if (joins) {
    SetHandleSize(selected_path->points,
                  Size(selected_path->point_count + drawn->point_count) * Size(sizeof(shape_point)));
    if (MemError() == noErr) result = extend_path(document, drawn, selected_path, first);
  }
  // Also reached when no join was tried.
  if (result == nullptr) result = keep_new_path(document, drawn);
  document->changed = 1;
  return result;
}
