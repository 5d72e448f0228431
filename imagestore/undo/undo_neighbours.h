// What the undo store asks of parts of the program that are built after it. Each owner installs
// its procedures at start-up; until one is installed the store does without it, as noted.
#pragma once

#include <cstdint>

#include "shell/rings.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;
struct shape_attribute_entry;
struct shape_geometry_entry;

struct undo_store_neighbours {
  // Progress of a save (item of string list 1); update answers true when the user cancelled.
  // Unset: no report and no cancel.
  void (*begin_progress)(int16_t message);
  bool (*update_progress)(int32_t done, int32_t total);
  void (*end_progress)();

  // Friskets: copies every frisket of from onto the end of to (false when memory is short);
  // rebuilds the target's mask from its active friskets; refreshes the frisket list after the
  // target's friskets changed (received: it now has some). Unset: friskets are not saved.
  bool (*copy_frisket_ring)(ring_node* from, ring_node* to);
  void (*rebuild_mask)(image_record* target);
  void (*friskets_changed)(image_record* target, bool received);
  // Moves the document's active friskets by (dh, dv) in 16.16. Unset: they stay.
  void (*move_active_friskets)(image_record* document, Fixed dh, Fixed dv);

  // The brush engine's stroke anchor (two values), exchanged by tile records, and its flag of a
  // stroke in progress, while which saved tiles keep no mask. Unset: no anchor, no stroke.
  uint32_t* stroke_anchor_point;
  const uint8_t* stroke_in_progress;

  // The floaters: reselects from the layer list; moves an item (and its shapes' points) by
  // (dh, dv); moves a floater by the adjuster's drag offsets. Unset: nothing is reselected,
  // only the bounds of an item move, a floater is not moved.
  void (*reselect_from_object_list)();
  void (*offset_layer_item)(cruiser* item, int16_t dh, int16_t dv);
  void (*move_floater_by_drag)(cruiser* item, int16_t dv, int16_t dh);
  // The floater palette shows the item's restored value for kinds 18 to 21 (and a feather is
  // applied again). Unset: the palette is not synchronised.
  void (*floater_value_restored)(cruiser* item, int16_t kind);

  // The shapes: a geometry entry (kinds 25, 33, 34) or an attribute entry (kind 35) exchanged
  // with its shape, whose bounds are then recomputed. Unset: there are no shapes, and so no
  // entries to exchange.
  void (*exchange_shape_geometry)(shape_geometry_entry* entry);
  void (*exchange_shape_attributes)(shape_attribute_entry* entry);

  // The document window after a reversal: the whole window invalidated, the view transform and
  // scroll bars brought up to date, the model view re-shaded where the document is a texture,
  // and the Undo and Redo items reset. Unset: nothing is redrawn.
  void (*invalidate_document)(image_record* document);
  void (*refresh_view)(image_record* document);
  void (*rerender_texture)(image_record* document);
  void (*set_undo_items)();
};

extern undo_store_neighbours undo_neighbours;
