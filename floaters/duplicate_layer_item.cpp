// Deep copies of floaters, groups and shapes.
#include "floaters/duplicate_layer_item.h"

#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/floater_replacement.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/layers/layer_items.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisket_records.h"
#include "shell/pstrings.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

// Progress message 230 of the copy; the copy can be cancelled through it.
constexpr int16_t message_copying = 230;

// The copy's pixels row by row; false when the user cancelled or no row buffer could be had.
bool copy_pixels(image_record* floater, image_record* copy) {
  // One 32-bit pixel per column; the buffer is freed on both the finished and the cancelled path.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(floater->width) * 4));
  if (row == nullptr) return false;
  bool cancelled = false;
  begin_progress_now(message_copying);
  // The loop stops after the row in which the user cancelled. The fraction FixRatio(y, height)
  // starts at 0 and stays below 1: with 4 rows it reaches 3/4.
  for (int16_t y = 0; y < floater->height && !cancelled; ++y) {
    read_pixel_row(&floater->image_grid, y, 0, floater->width, row);
    write_pixel_row(&copy->image_grid, y, 0, floater->width, row);
    cancelled = update_progress_cancelled(FixRatio(y, floater->height));
  }
  end_progress_now();
  DisposePtr(reinterpret_cast<Ptr>(row));
  return !cancelled;
}

void copy_settings(image_record* floater, image_record* copy) {
  mask_on_of(copy) = mask_on_of(floater);
  mask_inverted_of(copy) = mask_inverted_of(floater);
  copy->opacity = floater->opacity;
  visibility_on_of(copy) = visibility_on_of(floater);
  visibility_variant_of(copy) = visibility_variant_of(floater);
  mask_edited_of(copy) = mask_edited_of(floater);
  copy->feather = floater->feather;
  copy->maximum_feather = floater->maximum_feather;
  copy->feather_on = floater->feather_on;
  copy->composite_method = floater->composite_method;
  // Friskets are copied only when the floater has some; otherwise the copy keeps the ring
  // new_floater_record gave it.
  if (!ring_is_empty(&floater->frisket_ring)) copy_frisket_ring(&copy->frisket_ring, &floater->frisket_ring);
  copy->reference_kind = floater->reference_kind;
  // Reference kind 0 ends the copy here: the transform, source and pyramid fields stay as the new
  // record has them.
  if (floater->reference_kind == 0) return;
  BlockMoveData(floater->reference_transform, copy->reference_transform, sizeof(copy->reference_transform));
  use_source_mask_of(copy) = use_source_mask_of(floater);
  render_quality_of(copy) = render_quality_of(floater);
  reference_extra_of(copy) = reference_extra_of(floater);
  copy->reference_source = floater->reference_source;
  copy->reference_pyramid = floater->reference_pyramid;
  // The copy shares the floater's source and pyramid, so each gets one more holder: the source's
  // count goes up and the pyramid is retained.
  if (copy->reference_source != nullptr) ++copy->reference_source->reference_count;
  if (copy->reference_pyramid != nullptr) retain_pyramid_record(copy->reference_pyramid);
}

cruiser* duplicate_floater(image_record* floater) {
  image_record* copy = new_floater_record(floater->height, floater->width);
  if (copy == nullptr) return nullptr;
  // A cancelled or unbuffered pixel copy releases the half-filled record, so no partial floater
  // survives.
  if (!copy_pixels(floater, copy)) {
    release_image_record(&copy->header);
    return nullptr;
  }
  copy_settings(floater, copy);
  copy_note_text(&floater->header, &copy->header);
  return &copy->header;
}

cruiser* duplicate_group(cruiser* group) {
  cruiser* copy = new_group_cruiser();
  if (copy == nullptr) return nullptr;
  // Members are copied in ring order and each is appended after the copy's last child, so the copy
  // keeps the original's stacking order.
  for (ring_node* node = group->children.next; node != &group->children; node = node->next) {
    cruiser* member = duplicate_layer_item(cruiser_of(node));
    // One failed member disposes the whole new group, members already copied included.
    if (member == nullptr) {
      dispose_cruiser(copy);
      return nullptr;
    }
    ring_insert_after(copy->children.prev, &member->links);
  }
  copy_note_text(group, copy);
  copy->open = group->open;
  return copy;
}

}  // namespace

cruiser* duplicate_layer_item(cruiser* item) {
  cruiser* copy = nullptr;
  switch (item->kind) {
    case cruiser_group:
      copy = duplicate_group(item);
      break;
    case cruiser_image:
      copy = duplicate_floater(image_of(item));
      break;
    case cruiser_shape:
      copy = floater_hooks.dup_shape_item(item);
      break;
  }
  // A kind outside the three cases leaves copy null and gives none. Bounds and name are set here
  // for every kind, not in the helpers.
  if (copy == nullptr) return nullptr;
  copy->bounds = item->bounds;
  copy_pstring32(copy->name, item->name);
  return copy;
}
