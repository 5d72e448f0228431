/*
 * Decides whether a floater's mask travels with a transform and builds the rest of the rebuilt
 * floater around that answer. A transform asks mask_carried_by before it changes anything. Once
 * the new pixels exist, the answer goes to carry_friskets, which maps the friskets through a
 * callback and data pointer the caller supplies, and to take_floater_settings. The transform ends
 * with put_rebuilt_floater, which swaps the two records in the document's ring under undo.
 */
#include "floaters/transforms/rebuilt_floater.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/item_window_rects.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/view/view_services.h"
#include "imagestore/view/view_transform.h"
#include "masks/frisk_ren/frisk_ren.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_state.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"

namespace {

// The largest int16_t value, since Rect sides and the sizes given to new floaters are 16-bit.
constexpr int16_t largest_side = 32767;

bool has_friskets(image_record* floater) { return !ring_is_empty(&floater->frisket_ring); }

// The byte that keeps a floater's mask through the transforms; re-rendering clears it.
uint8_t& mask_kept_of(image_record* floater) { return floater->mask_touched; }

}  // namespace

uint8_t mask_carried_by(image_record* item) {
  if (!has_friskets(item)) return mask_on_of(item) ? 1 : 0;
  // With friskets the mask's on bit is not consulted; any one of the three marks is enough.
  return mask_kept_of(item) || mask_edited_of(item) || all_friskets_pending(&item->frisket_ring) ? 1 : 0;
}

void carry_friskets(image_record* from, image_record* to, uint8_t mask_carried, frisket_ring_mapping map_ring,
                    void* data) {
  if (!has_friskets(from)) return;
  if (!mask_carried) {
    // The mask is cleared first so that render_friskets below draws into an empty mask. The rect
    // is top, left, bottom, right.
    Rect whole = {0, 0, to->height, to->width};
    fill_mask_rect(to, &whole, 0);
  }
  copy_frisket_ring(&to->frisket_ring, &from->frisket_ring);
  map_ring(&to->frisket_ring, data);
  to->feather_on = from->feather_on;
  to->feather = from->feather;
  to->maximum_feather = from->maximum_feather;
  mask_kept_of(to) = mask_kept_of(from);
  if (!mask_carried) {
    Rect changed = {0, 0, to->height, to->width};
    render_friskets(to, &to->frisket_ring, &changed);
    SetCursor(&arrow_cursor);
    // The mask now comes from the friskets alone, so the kept byte copied above no longer applies.
    mask_kept_of(to) = 0;
  }
}

void mark_mask_rendered(image_record* floater) {
  frisket_fields fields = frisket_fields_of(floater);
  fields.friskets_rendered = 1;
  fields.mask_edited = 0;
  mask_bounds_of(floater) = {0, 0, floater->height, floater->width};
}

void take_floater_settings(image_record* from, image_record* to, uint8_t mask_carried) {
  to->opacity = from->opacity;
  to->feather_on = from->feather_on;
  to->feather = from->feather;
  to->maximum_feather = from->maximum_feather;
  to->composite_method = from->composite_method;
  mask_edited_of(to) = mask_edited_of(from);
  BlockMoveData(from->header.name, to->header.name, sizeof(Str32));
  mask_on_of(to) = 1;
  if (has_friskets(from))
    mask_inverted_of(to) = mask_inverted_of(from);
  else
    mask_inverted_of(to) = mask_carried && !mask_inverted_of(from) ? 0 : 1;
  visibility_on_of(to) = 0;
  visibility_variant_of(to) = 0;
  to->header.selected = 1;
}

void put_rebuilt_floater(image_record* document, image_record* old, image_record* rebuilt, const Rect& bounds,
                         int16_t menu_name_id) {
  cruiser* old_item = &old->header;
  cruiser* new_item = &rebuilt->header;
  undo_record* record = nullptr;
  if (begin_undo(document, undo_replace_floater, menu_name_id)) {
    record = newest_undo_record(document);
    record->kept_item = old_item;
    record->other_item = new_item;
  }
  floater_hooks.erase_marquee(document);
  new_item->bounds = bounds;
  // The new item is inserted after the old item's predecessor before the old item is removed, so
  // it takes the same place in the ring.
  ring_insert_after(old_item->links.prev, &new_item->links);
  ring_remove(&old_item->links);
  set_current_cruiser(document, new_item);
  // Without an undo step nothing would ever bring the old item back.
  if (record == nullptr) release_image_record(old_item);
  document->header.bounds = bounds;
  image_rect_to_window(document, &document->header.bounds, &document->selection_window_rect);
  invalidate_doc_rect(document, new_item);
  document->changed = 1;
  adjust_menus_now();
}

bool rebuilt_size_fits(double height, double width) {
  // For example, a side of 0.5 or 40000 fails. A NaN side also fails, because every comparison
  // with NaN is false.
  return height >= 1 && width >= 1 && height <= largest_side && width <= largest_side;
}
