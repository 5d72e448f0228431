// What the undo store asks of parts of the program that are built after it. Each owner installs
// its procedures at start-up; until one is installed the store does without it, as noted.
#pragma once

#include <cstdint>

#include "imagestore/layers/layer_items.h"
#include "shell/procedure_tables.h"
#include "shell/rings.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;
struct shape_attribute_entry;
struct shape_geometry_entry;

// Where the stroke anchor and the stroke flag are read while the brush engine keeps none.
inline uint32_t unset_stroke_anchor[2] = {};
inline constexpr uint8_t no_stroke_in_progress = 0;

struct undo_store_neighbours {
  // Progress of a save (item of string list 1); update answers true when the user cancelled.
  // Unset: no report and no cancel.
  void (*begin_progress)(int16_t message) = does_nothing;
  bool (*update_progress)(int32_t done, int32_t total) = answers<false>;
  void (*end_progress)() = does_nothing;

  // Friskets: copies every frisket of from onto the end of to (false when memory is short);
  // rebuilds the target's mask from its active friskets; refreshes the frisket list after the
  // target's friskets changed (received: it now has some). Unset: friskets are not saved.
  bool (*copy_frisket_ring)(ring_node* from, ring_node* to) = answers<true>;
  void (*rebuild_mask)(image_record* target) = does_nothing;
  void (*friskets_changed)(image_record* target, bool received) = does_nothing;
  // Moves the document's active friskets by (dh, dv) in 16.16. Unset: they stay.
  void (*move_active_friskets)(image_record* document, Fixed dh, Fixed dv) = does_nothing;

  // The brush engine's stroke anchor (two values), exchanged by tile records, and its flag of a
  // stroke in progress, while which saved tiles keep no mask. Unset: no anchor, no stroke.
  uint32_t* stroke_anchor_point = unset_stroke_anchor;
  const uint8_t* stroke_in_progress = &no_stroke_in_progress;

  // The floaters: reselects from the layer list; moves an item (and its shapes' points) by
  // (dh, dv); moves a floater by the adjuster's drag offsets. Unset: nothing is reselected,
  // only the bounds of an item move, a floater is not moved.
  void (*reselect_from_object_list)() = does_nothing;
  void (*offset_layer_item)(cruiser* item, int16_t dh, int16_t dv) = offset_item_bounds;
  void (*move_floater_by_drag)(cruiser* item, int16_t dv, int16_t dh) = does_nothing;
  // The floater palette shows the item's restored value for kinds 18 to 21 (and a feather is
  // applied again). Unset: the palette is not synchronised.
  void (*floater_value_restored)(cruiser* item, int16_t kind) = does_nothing;

  // Reference floaters: renders the floater again after its transform was restored (shown: the
  // transform its pixels still show, taken back when the new box cannot be had). Unset: there are
  // no reference floaters, and so no transforms to restore.
  bool (*render_reference_floater)(image_record* floater, const Fixed* shown) = answers<false>;

  // The shapes: a geometry entry (kinds 25, 33, 34) or an attribute entry (kind 35) exchanged
  // with its shape, whose bounds are then recomputed. Unset: there are no shapes, and so no
  // entries to exchange.
  void (*exchange_shape_geometry)(shape_geometry_entry* entry) = does_nothing;
  void (*exchange_shape_attributes)(shape_attribute_entry* entry) = does_nothing;

  // The document window after a reversal: the whole window invalidated (which re-shades the
  // model view where the document is a texture), the view transform and scroll bars brought up
  // to date, and the Undo and Redo items reset. Unset: nothing is redrawn.
  void (*invalidate_document)(image_record* document) = does_nothing;
  void (*refresh_view)(image_record* document) = does_nothing;
  void (*set_undo_items)() = does_nothing;
};

extern undo_store_neighbours undo_neighbours;
