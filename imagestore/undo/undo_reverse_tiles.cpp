// Reversal of the kinds that hold pixels: tiles exchanged with their shadow copies, whole grids
// exchanged, friskets exchanged, and the size and resolution of the document.
#include <algorithm>
#include <utility>

#include "imagestore/layers/layer_items.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/layers/layer_walk.h"
#include "imagestore/undo/undo_neighbours.h"
#include "imagestore/undo/undo_reverse.h"
#include "toolbox/quickdraw/geometry.h"

namespace {

// The top byte of each 32-bit pixel.
constexpr uint32_t mask_bits = 0xFF00'0000u;

// Which bits of each pixel an exchange moves.
uint32_t exchanged_bits(bool whole, bool mask_only) {
  // When the first argument is true, as for the wet grid, whole pixels move. Otherwise either only
  // the top byte moves, or only the lower three bytes.
  if (whole) return 0xFFFF'FFFFu;
  return mask_only ? mask_bits : ~mask_bits;
}

void exchange_tile_bits(tile_grid* live, tile_grid* shadow, int16_t column, int16_t row, uint32_t bits) {
  Handle live_handle = load_tile(live, column, row);
  if (live_handle == nullptr) return;
  tile_buffer* a = tile_of(live_handle);
  // The live tile is held pinned while the shadow tile loads. It is then returned to its earlier
  // pinned state, so a tile that was already pinned stays pinned.
  const uint32_t pinned = a->flags & tile_pinned;
  a->flags |= tile_pinned;
  if (Handle shadow_handle = load_tile(shadow, column, row)) {
    tile_buffer* b = tile_of(shadow_handle);
    a->flags |= tile_dirty;
    b->flags |= tile_dirty;
    for (int32_t i = 0; i < tile_pixel_count; ++i) {
      // This is an XOR swap limited to the chosen bits. For example, with bits 0xFF000000, a =
      // 0x12345678 and b = 0xAB000000: moved = 0xB9000000, a becomes 0xAB345678 and b becomes
      // 0x12000000.
      const uint32_t moved = (a->pixels[i] ^ b->pixels[i]) & bits;
      a->pixels[i] ^= moved;
      b->pixels[i] ^= moved;
    }
  }
  a->flags = (a->flags & ~tile_pinned) | pinned;
}

void exchange_rings(ring_node* a, ring_node* b) {
  // A copy of a's head is kept before a is overwritten.
  ring_node kept_a = *a;
  const bool a_empty = ring_is_empty(a);
  const bool b_empty = ring_is_empty(b);
  // An empty ring's head points to itself. Copying it would leave the other head pointing back
  // here, so an empty side is set up fresh instead.
  if (b_empty) {
    ring_init(a);
  } else {
    *a = *b;
    // The neighbours of the copied ring are pointed at their new head.
    a->next->prev = a;
    a->prev->next = a;
  }
  if (a_empty) {
    ring_init(b);
  } else {
    *b = kept_a;
    b->next->prev = b;
    b->prev->next = b;
  }
}

}  // namespace

void exchange_grids(tile_grid* a, image_record* a_owner, tile_grid* b, image_record* b_owner) {
  // All grid fields change places. Each grid is then given its owner explicitly, because the swap
  // moves the owner references along with the rest.
  std::swap(*a, *b);
  set_tile_grid_owner(a, a_owner);
  set_tile_grid_owner(b, b_owner);
}

void swap_friskets_with_undo(undo_record* record, bool mask_restored) {
  image_record* target = record->target;
  exchange_rings(&record->friskets, &target->frisket_ring);
  // The mask is not rebuilt when the caller says it was restored, or for a floater record not
  // saved on write.
  if (!mask_restored && (!record->floater_record || record->saved_on_write)) undo_neighbours.rebuild_mask(target);
  target->mask_state[0] = 0;
  target->frisket_bytes[0] = 0;
  // The target is told whether any friskets remain after the exchange.
  undo_neighbours.friskets_changed(target, !ring_is_empty(&target->frisket_ring));
}

void exchange_record_tiles(undo_record* record) {
  // Drop and the two wet kinds always exchange only the colour bytes of the image grid. Their
  // wet_record and mask_only fields are not read here.
  const bool image_colours = record->kind == undo_drop || record->kind == undo_dry_wet || record->kind == undo_wet_layer;
  const bool wet = !image_colours && record->wet_record;
  const bool mask_only = !image_colours && record->mask_only;
  image_record* document = record->document;
  image_record* target = record->target;
  // An empty saved_rect means the record kept no selection, so the present one stays.
  if (!EmptyRect(&record->saved_rect)) {
    std::swap(record->saved_rect, document->header.bounds);
    recompute_window_rect(document);
  }
  // A floater record not saved on write swaps its whole grid and size with the first shadow
  // instead of exchanging tiles.
  const bool whole_grid = record->floater_record && !record->saved_on_write;
  if (whole_grid) {
    exchange_grids(&target->image_grid, target, &record->first_shadow, document);
    std::swap(record->saved_height, target->height);
    std::swap(record->saved_width, target->width);
    // The bounds are rebuilt from their top-left corner and the exchanged size. For example, top
    // 10 with height 200 gives bottom 210.
    target->header.bounds.bottom = int16_t(target->header.bounds.top + target->height);
    target->header.bounds.right = int16_t(target->header.bounds.left + target->width);
    if (document->current_item == &target->header) {
      document->header.bounds = target->header.bounds;
      recompute_window_rect(document);
    }
  }
  if (record->friskets.next != nullptr) swap_friskets_with_undo(record, mask_only);
  if (whole_grid) {
    if (cruiser* group = top_level_group_containing(document, &target->header)) group_bounds(group);
    // A whole-grid exchange ends here. The stroke anchor and the per-tile loop are skipped.
    return;
  }
  // The stroke anchor point is exchanged too, so repeating the step restores it.
  std::swap(record->stroke_anchor[0], undo_neighbours.stroke_anchor_point[0]);
  std::swap(record->stroke_anchor[1], undo_neighbours.stroke_anchor_point[1]);
  tile_grid* live = wet ? &target->wet_grid : &target->image_grid;
  tile_grid* shadow = &record->first_shadow;
  // If either grid has no slots, nothing is exchanged.
  if (live->slots == nullptr || shadow->slots == nullptr) return;
  const uint32_t bits = exchanged_bits(wet, mask_only);
  // Only tiles present in both grids are exchanged. Slots marked tile_no_copy in the shadow are
  // skipped.
  const int16_t rows = std::min(live->rows, shadow->rows);
  const int16_t columns = std::min(live->columns, shadow->columns);
  for (int16_t row = 0; row < rows; ++row)
    for (int16_t column = 0; column < columns; ++column)
      if (!(grid_slot(shadow, column, row)->position & tile_no_copy))
        exchange_tile_bits(live, shadow, column, row, bits);
}

// The kind is not changed, since exchanging the tiles again reverses the step.
void reverse_tiles(undo_record* record) { exchange_record_tiles(record); }

void reverse_friskets(undo_record* record) {
  if (record->friskets.next != nullptr) swap_friskets_with_undo(record, false);
}

void reverse_float_filled(undo_record* record) {
  // Kinds 6 and 7 pair tile exchange with taking the floater out or putting it back, and each
  // turns into the other.
  exchange_record_tiles(record);
  take_floater_out(record);
  record->kind = undo_drop;
}

void reverse_drop(undo_record* record) {
  exchange_record_tiles(record);
  put_floater_back(record);
  record->kind = undo_float_filled;
}

void reverse_dry_wet(undo_record* record) {
  exchange_record_tiles(record);
  image_record* target = record->target;
  exchange_grids(&target->wet_grid, target, &record->second_shadow, record->document);
  // The shown flag takes the record's byte, and the byte is flipped between 0 and 1. For example,
  // 1 shows the wet layer and leaves 0 stored.
  target->wet_shown = record->mask_only;
  record->mask_only = record->mask_only ? 0 : 1;
}

void reverse_wet_layer(undo_record* record) {
  exchange_record_tiles(record);
  image_record* target = record->target;
  // When flags[0] is clear, the wet layer is turned on and its grid restored. When set, the shown
  // flag is saved and the grid exchanged out before wet is turned off. flags[0] then flips.
  if (record->flags[0] == 0) {
    target->wet_on = 1;
    exchange_grids(&target->wet_grid, target, &record->second_shadow, record->document);
    target->wet_shown = record->mask_only;
    record->mask_only = 0;
  } else {
    record->mask_only = target->wet_shown;
    exchange_grids(&target->wet_grid, target, &record->second_shadow, record->document);
    target->wet_on = 0;
    target->wet_shown = 0;
  }
  record->flags[0] = record->flags[0] ? 0 : 1;
}

void reverse_canvas_size(undo_record* record) {
  image_record* target = record->target;
  exchange_grids(&target->image_grid, target, &record->first_shadow, record->document);
  std::swap(target->height, record->saved_height);
  std::swap(target->width, record->saved_width);
  // saved_values[0] holds the vertical shift and [1] the horizontal. They are negated before use,
  // so each reversal shifts the contents the other way.
  record->saved_values[0] = int16_t(-record->saved_values[0]);
  record->saved_values[1] = int16_t(-record->saved_values[1]);
  const int16_t dv = record->saved_values[0];
  const int16_t dh = record->saved_values[1];
  if (dv != 0 || dh != 0) {
    offset_rect_by(&target->header.bounds, dh, dv);
    recompute_window_rect(target);
    for (ring_node* node = target->header.children.next; node != &target->header.children; node = node->next)
      undo_neighbours.offset_layer_item(cruiser_of(node), dh, dv);
    if (!ring_is_empty(&target->frisket_ring) &&
        !still_default(undo_neighbours, &undo_store_neighbours::move_active_friskets)) {
      // Friskets are moved only when move_active_friskets is not the default, as still_default
      // reports. Fixed(dh) * 65536 turns pixels into 16.16 fixed point; for example, 3 becomes
      // 196608.
      undo_neighbours.move_active_friskets(target, Fixed(dh) * 65536, Fixed(dv) * 65536);
    }
    offset_rect_by(&target->mask_changed_rect, dh, dv);
    target->image_center[0] += Fixed(dh) * 65536;
    target->image_center[1] += Fixed(dv) * 65536;
  }
  undo_neighbours.refresh_view(target);
}

void reverse_image_size(undo_record* record) {
  image_record* document = record->document;
  for (ring_node* node = record->saved_grids.next; node != &record->saved_grids; node = node->next) {
    auto* entry = reinterpret_cast<saved_grid_entry*>(node);
    image_record* item = entry->item;
    std::swap(item->height, entry->height);
    std::swap(item->width, entry->width);
    exchange_grids(&item->image_grid, item, &entry->grid, document);
    // An entry whose frisket ring was never set up is initialised, so exchange_rings sees it as
    // empty.
    if (entry->friskets.next == nullptr) ring_init(&entry->friskets);
    exchange_rings(&item->frisket_ring, &entry->friskets);
    std::swap(item->header.bounds, entry->bounds);
    // Image centres are exchanged only for items whose zoom_index is not floater_zoom_mark.
    if (item->zoom_index != floater_zoom_mark) {
      std::swap(item->image_center[0], entry->image_center[0]);
      std::swap(item->image_center[1], entry->image_center[1]);
    }
  }
  exchange_shape_geometry(record, true);
  for (ring_node* node = document->header.children.next; node != &document->header.children; node = node->next)
    if (is_group(cruiser_of(node))) group_bounds(cruiser_of(node));
  // An image-size step also exchanges the document resolution.
  reverse_resolution(record);
  undo_neighbours.refresh_view(document);
}

void reverse_resolution(undo_record* record) {
  image_record* document = record->document;
  const double present = document->resolution;
  // The present resolution is kept as a double. The saved value is stored into the document as a
  // float.
  document->resolution = float(record->saved_resolution);
  record->saved_resolution = present;
}
