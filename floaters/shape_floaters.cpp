/*
 * Turns a shape item into raster floaters or into a frisket of the current document.
 * rasterize_shape computes the shape's bounds and the rounded feather margin, then part_floater
 * builds, renders and outlines one floater for the fill and one for the stroke.
 * convert_shape_to_floaters splices those floaters in after the shape inside one undo step opened
 * by begin_document_undo. It then takes the shape out through remove_item_with_undo, which leaves
 * the shape either in the undo record or freed. convert_shape_to_frisket settles the document's
 * mask and selection before the new frisket joins. install_shape_floaters publishes these through
 * layer_neighbours and floater_hooks.
 */
#include "floaters/shape_floaters.h"

#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/item_window_rects.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_selection.h"
#include "masks/frisket_state.h"
#include "masks/frisket_transforms.h"
#include "masks/shape_frisket.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_points.h"
#include "masks/shape_render/shape_renderer.h"
#include "shell/messages.h"

namespace {

// Name index of the undo step that convert_shape_to_floaters opens.
constexpr int16_t undo_name_shape_to_floaters = 195;

// A stroke of width 0 renders nothing, so a shape that is stroked but not filled needs a positive
// width.
bool has_something_to_render(const shape_item* s) {
  return (s->header.flags & shape_filled) || ((s->header.flags & shape_stroked) && s->stroke_width > 0);
}

void release_floater(image_record* floater) {
  if (floater != nullptr) release_image_record(&floater->header);
}

// One part's floater over the shape's bounds grown by margin, rendered, with its frisket in
// floater coordinates; none after a diagnostic when it cannot be made or rendered.
image_record* part_floater(shape_item* s, int16_t margin, uint8_t stroke) {
  const Rect& b = s->header.bounds;
  // Height comes first, then width, and each side grows by the margin. A 40 by 30 shape with
  // margin 3 gets a 46 by 36 floater.
  image_record* floater = new_floater_record(int16_t(b.bottom - b.top + 2 * margin), int16_t(b.right - b.left + 2 * margin));
  if (floater == nullptr) {
    debug_message("ShapeRen: Can't allocate picture for rasterized shape");
    return nullptr;
  }
  // The bounds are the shape's bounds grown by the margin, in document coordinates, so they match
  // the size just allocated.
  floater->header.bounds = {int16_t(b.top - margin), int16_t(b.left - margin), int16_t(b.bottom + margin),
                            int16_t(b.right + margin)};
  if (!tile_render_shape(s, floater, stroke)) {
    release_floater(floater);
    return nullptr;
  }
  // The part's composite method is a six-bit field of the shape flags, read at the stroke shift or
  // the fill shift.
  floater->composite_method = int16_t((s->header.flags >> (stroke ? shape_stroke_method_shift : shape_fill_method_shift)) & 63);
  // Stored in 16.16, the same margin the pixels were grown by.
  floater->maximum_feather = Fixed(margin) << 16;
  frisket_shape* f = shape_to_frisket(s, stroke ? frisket_of_stroke : frisket_of_fill);
  if (f == nullptr) {
    debug_message("ShapeRen: Can't allocate frisket for converted shape's floater");
  } else {
    // Inserting after the ring's prev puts the frisket at the end of the floater's frisket ring.
    ring_insert_after(floater->frisket_ring.prev, &f->links);
    // The shape's points are in document coordinates. Shifting them by minus the floater's
    // top-left corner puts the frisket in floater coordinates.
    offset_frisket(f, {-(Fixed(b.left - margin) << 16), -(Fixed(b.top - margin) << 16)});
  }
  return floater;
}

// Takes the item out of its ring into the newest undo record; without a record that can keep
// it, the item is freed.
void remove_item_with_undo(cruiser* item) {
  ring_node* before = item->links.prev;
  note_cruiser_removed(item);
  // If note_cruiser_removed took the item into the undo record, it no longer follows its old
  // neighbour, and nothing is left to do. Otherwise it is still linked, so it is unlinked and
  // freed here.
  if (before->next != &item->links) return;
  ring_remove(&item->links);
  dispose_cruiser(item);
}

}  // namespace

bool rasterize_shape(cruiser* item, image_record** fill, image_record** stroke) {
  *fill = *stroke = nullptr;
  shape_item* s = shape_of(item);
  if (!has_something_to_render(s)) return false;
  // part_floater reads the header bounds computed here.
  shape_bounds(s);
  // Rounds the 16.16 feather margin to the nearest whole pixel. A margin of 2.5 (0x28000) becomes
  // (0x28000 + 0x8000) >> 16 = 3.
  const int16_t margin = int16_t((int64_t(feather_margin_now()) + 32768) >> 16);
  if (item->flags & shape_filled) {
    *fill = part_floater(s, margin, 0);
    if (*fill == nullptr) return false;
  }
  if ((item->flags & shape_stroked) && s->stroke_width > 0) {
    *stroke = part_floater(s, margin, 1);
    if (*stroke == nullptr) {
      // A failed stroke leaves no half result: the fill already made is released and reported as
      // none.
      release_floater(*fill);
      *fill = nullptr;
      return false;
    }
  }
  return true;
}

bool convert_shape_to_floaters(cruiser* item) {
  image_record* document = current_document;
  if (document == nullptr || !has_something_to_render(shape_of(item))) return false;
  if (document->window != nullptr) {
    // The shape's old area is invalidated while the shape is still in the ring.
    invalidate_layer_item(item);
    invalidate_doc_rect(document, item);
  }
  image_record* parts[2];
  if (!rasterize_shape(item, &parts[0], &parts[1])) return false;
  begin_document_undo(undo_name_shape_to_floaters);
  cruiser* anchor = item;
  // Fill first, then stroke, each linked after the previous one. The stroke therefore ends up
  // above the fill, and both sit where the shape was in the stacking order.
  for (image_record* part : parts) {
    if (part == nullptr) continue;
    ring_insert_after(&anchor->links, &part->header.links);
    note_cruiser_added(&part->header);
    part->header.selected = item->selected;
    invalidate_doc_rect(document, &part->header);
    anchor = &part->header;
  }
  // A current shape hands its role to the topmost new part.
  if (document->current_item == item) document->current_item = anchor;
  // The shape is removed only after the parts are linked and noted, so all of it belongs to the
  // one undo step.
  remove_item_with_undo(item);
  update_floater_controls(1);
  adjust_menus_now();
  return true;
}

void settle_mask_for_new_frisket(image_record* document) {
  frisket_fields fields = frisket_fields_of(document);
  if (fields.mask_edited) {
    fill_mask_rect(document, &fields.frisket_rect, 0);
    fields.mask_edited = 0;
    fields.mask_touched = 0;
    frisket_hooks.invalidate_window(document);
  } else if (any_frisket_active(document)) {
    deselect_all_friskets();
    update_frisket_mask();
    adjust_menus_now();
  }
}

bool convert_shape_to_frisket(cruiser* item, bool in_layer_ring) {
  image_record* document = current_document;
  if (document == nullptr) return false;
  frisket_shape* f = shape_to_frisket(shape_of(item), frisket_of_fill);
  if (f == nullptr) return false;
  settle_mask_for_new_frisket(document);
  clear_selection(document);
  deactivate_friskets(document);
  ring_insert_after(document->frisket_ring.prev, &f->links);
  invalidate_layer_item(item);
  // A shape outside any layer ring has nothing to undo and is freed directly.
  if (in_layer_ring)
    remove_item_with_undo(item);
  else
    dispose_cruiser(item);
  // The handles are toggled off before the selection changes and back on after it, so the handles
  // on screen belong to the new selection.
  toggle_frisket_handles();
  select_frisket(f);
  f->flags |= frisket_selected;
  toggle_frisket_handles();
  update_floater_controls(1);
  adjust_menus_now();
  update_frisket_mask();
  return true;
}

void install_shape_floaters() {
  layer_neighbours.rasterize_shape = [](cruiser* item, image_record** fill, image_record** stroke) -> int16_t {
    if (!rasterize_shape(item, fill, stroke)) return 0;
    // 0 on failure, otherwise the number of floaters made (1 or 2).
    return int16_t((*fill != nullptr) + (*stroke != nullptr));
  };
  layer_neighbours.convert_shape_to_floaters = convert_shape_to_floaters;
  floater_hooks.shape_type = [](cruiser* item) { return shape_of(item)->shape_type; };
  floater_hooks.dup_shape_item = [](cruiser* item) -> cruiser* {
    shape_item* copy = dup_shape_item(shape_of(item));
    return copy ? &copy->header : nullptr;
  };
}
