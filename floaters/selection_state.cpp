// The selection state of a document, and the point test.
#include "floaters/selection_state.h"

#include "floaters/floater_fields.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/view/view_transform.h"
#include "masks/frisket_records.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

// Stops at the first frisket with the flag. A compound frisket's children are searched at every
// depth, and a plain one ends the search at itself.
template <uint16_t flag>
bool frisket_tree_has(frisket_shape* f) {
  if (f->flags & flag) return true;
  if (!f->compound) return false;
  for (ring_node* node = f->children.next; node != &f->children; node = node->next)
    if (frisket_tree_has<flag>(frisket_of(node))) return true;
  return false;
}

// Walks the record's top-level frisket ring and searches each tree in it.
template <uint16_t flag>
bool ring_has(image_record* record) {
  for (ring_node* node = record->frisket_ring.next; node != &record->frisket_ring; node = node->next)
    if (frisket_tree_has<flag>(frisket_of(node))) return true;
  return false;
}

bool friskets_are_selection(image_record* document) {
  return any_frisket_active(document) && friskets_select(document);
}

// The three states of a present selection.
void present_selection(image_record* document, uint8_t* marquee, uint8_t* floating) {
  // Not floating means a marquee. A floating image item with friskets reports them alone (0 1).
  // Any other floating item, including an empty current item, reports 1 1.
  cruiser* item = document->current_item;
  if (!floating_of(document)) {
    *marquee = 1;
    *floating = 0;
  } else if (is_image_item(item) && !ring_is_empty(&image_of(item)->frisket_ring)) {
    *marquee = 0;
    *floating = 1;
  } else {
    *marquee = 1;
    *floating = 1;
  }
}

}  // namespace

bool any_frisket_selected(image_record* record) { return ring_has<frisket_selected>(record); }
bool any_frisket_active(image_record* record) { return ring_has<frisket_active>(record); }

// Unlike selection_state_of, this writes into the document when nothing is selected.
bool selection_state(image_record* document, uint8_t* marquee, uint8_t* floating) {
  if (document->header.selected) {
    present_selection(document, marquee, floating);
  } else if (friskets_are_selection(document)) {
    *marquee = 0;
    *floating = 0;
  } else {
    // Nothing selected: the rectangle becomes the whole image, height and width, with its window
    // rectangle, and it is reported as a marquee.
    document->header.bounds = {0, 0, document->height, document->width};
    image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
    *marquee = 1;
    *floating = 0;
  }
  return true;
}

bool selection_state_of(image_record* record, uint8_t* marquee, uint8_t* floating) {
  *marquee = 0;
  *floating = 0;
  // Both outputs are cleared first, so a false answer always leaves them 0 0. A frisket selection
  // also reports 0 0, but true.
  if (record == nullptr || record->header.kind != cruiser_image) return false;
  if (record->header.selected) {
    present_selection(record, marquee, floating);
    return true;
  }
  return friskets_are_selection(record);
}

bool point_in_selection(image_record* document, Point window_point, uint8_t* used_rectangle, uint8_t* floating) {
  Fixed fixed_point[2];
  // Two conversions are made: the 16.16 point for frisket tests and the whole-pixel point for
  // rectangle tests.
  window_to_image_point(document, &window_point, fixed_point);
  Point point;
  window_point_to_image_point(document, &window_point, &point);
  if (!document->header.selected) {
    if (!friskets_are_selection(document)) return false;
    *used_rectangle = 0;
    *floating = 0;
    return find_frisket_at_point({fixed_point[0], fixed_point[1]}, &document->frisket_ring) != nullptr;
  }
  cruiser* item = document->current_item;
  if (!floating_of(document)) {
    *used_rectangle = 1;
    *floating = 0;
    return PtInRect(point, &document->header.bounds);
  }
  // A floating current item that is not an image fails, leaving used_rectangle untouched.
  if (!is_image_item(item)) return false;
  *floating = 1;
  image_record* floater = image_of(item);
  if (!ring_is_empty(&floater->frisket_ring)) {
    *used_rectangle = 0;
    // The floater's friskets are relative to its top-left corner, which is the document's bounds.
    // With bounds.left 100, a point at x 130.5 is tested at 30.5.
    const frisket_point relative = {fixed_point[0] - (int32_t(document->header.bounds.left) << 16),
                                    fixed_point[1] - (int32_t(document->header.bounds.top) << 16)};
    return find_frisket_at_point(relative, &floater->frisket_ring) != nullptr;
  }
  *used_rectangle = 1;
  return PtInRect(point, &document->header.bounds);
}
