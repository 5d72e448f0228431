// Moves of layer items of every kind.
#include "floaters/layer_moves.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/item_window_rects.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/view/view_transform.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "shell/rects.h"

// The shared move step, read by move_floater_by_drag, which takes no deltas of its own; callers
// set it first.
int16_t drag_dh = 0, drag_dv = 0;
// nudge_selected_items raises this around its walk and clears it afterwards.
uint8_t sync_readouts_on_move = 0;

namespace {

// The two words of a reference transform that place its anchor in the document.
constexpr int reference_dest_x = 10, reference_dest_y = 11;

// What offsetting adds to the bounds for items that are more than their rectangle.
void offset_contents(cruiser* item, int16_t dh, int16_t dv, void (*member_move)(cruiser*, int16_t, int16_t)) {
  switch (item->kind) {
    case cruiser_image: {
      image_record* floater = image_of(item);
      if (floater->reference_kind == 0) break;
      // A reference floater keeps its translation in 16.16 words, so the pixel deltas are shifted
      // left by 16 before being added.
      floater->reference_transform[reference_dest_x] += Fixed(int32_t(dh) << 16);
      floater->reference_transform[reference_dest_y] += Fixed(int32_t(dv) << 16);
      break;
    }
    case cruiser_group:
      // Members move through the procedure passed in. offset_layer_item recurses with plain
      // offsets, while the drag path recurses through move_floater_by_drag, which redraws each
      // member.
      for (ring_node* at = item->children.next; at != &item->children; at = at->next)
        member_move(cruiser_of(at), dh, dv);
      break;
    default:
      // Text shapes leave their update to the hook. Other shapes move their points, and their
      // bounds are then recomputed from the 16.16 bounds.
      if (is_text_shape(item)) {
        floater_hooks.text_shape_moved(item);
        break;
      }
      shape_item* shape = shape_of(item);
      move_shape(shape, Fixed(int32_t(dh) << 16), Fixed(int32_t(dv) << 16));
      item->bounds.left = int16_t(shape->fixed_bounds[0] >> 16);
      item->bounds.top = int16_t(shape->fixed_bounds[1] >> 16);
      // Widening to 64 bits keeps the round-up from overflowing near the top of the Fixed range.
      item->bounds.right = int16_t((int64_t(shape->fixed_bounds[2]) + 65535) >> 16);
      item->bounds.bottom = int16_t((int64_t(shape->fixed_bounds[3]) + 65535) >> 16);
      break;
  }
}

// Matches the signature of member_move. The deltas are ignored because drag_dh and drag_dv already
// hold them.
void move_member_by_drag(cruiser* item, int16_t, int16_t) { move_floater_by_drag(item); }

}  // namespace

void offset_layer_item(cruiser* item, int16_t dh, int16_t dv) {
  offset_rect_by(&item->bounds, dh, dv);
  offset_contents(item, dh, dv, offset_layer_item);
}

void move_floater_by_drag(cruiser* item) {
  image_record* document = current_document;
  // The bounds move before the current item's copy is taken, so the header bounds and the
  // selection rectangle get the new place.
  offset_rect_by(&item->bounds, drag_dh, drag_dv);
  const bool current = document != nullptr && document->current_item == item;
  if (current) {
    document->header.bounds = item->bounds;
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  }
  offset_contents(item, drag_dh, drag_dv, move_member_by_drag);
  if (document == nullptr) return;
  // The area shifted back by the step is where the item was, and the next call covers where it is
  // now, so both are redrawn.
  invalidate_moved_floater(document, item, int16_t(-drag_dh), int16_t(-drag_dv));
  invalidate_doc_rect(document, item);
  // The menus are adjusted only when the document turns from unchanged to changed.
  const bool was_changed = document->changed;
  document->changed = 1;
  if (!was_changed) adjust_menus_now();
  if (sync_readouts_on_move && current) floater_hooks.sync_selection_readouts(0);
}

void nudge_selected_items(image_record*, int16_t dh, int16_t dv) {
  drag_dh = dh;
  drag_dv = dv;
  sync_readouts_on_move = 1;
  for_each_selected_layer(move_floater_by_drag);
  sync_readouts_on_move = 0;
}
