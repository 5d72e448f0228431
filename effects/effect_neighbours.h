// What the effects ask of parts of the program that are built after them. Each owner installs
// its procedures at start-up; until then the effects do without them, as noted.
#pragma once

#include "shell/procedure_tables.h"
#include "shell/units.h"
#include "toolbox/types.h"

struct cruiser;
struct image_record;

struct effect_neighbours {
  // Renders the current document's reference floater into an ordinary floater (replacing the
  // current layer item). Unset: a reference floater cannot be read as pixels, so an effect on
  // it does nothing.
  void (*commit_reference_floater)() = does_nothing;
  // Records that the mask bytes of the record changed inside the rectangle. Unset: nothing is
  // recorded.
  void (*mask_changed)(image_record* record, const Rect& changed) = does_nothing;
  // An interruptible box blur asks after each line whether a click waits on the live feather
  // slider (left in the queue for its palette). Unset: nothing interrupts it.
  bool (*blur_interrupted)() = answers<false>;
  // Dims the menus while an effect's dialog runs; the next adjust of the menus restores them.
  // Unset: the menus stay as they are.
  void (*disable_menu_bar)() = does_nothing;
  // Image Size on a shape item: its geometry saved in the document's newest undo record, then
  // every point multiplied by the 16.16 factor and its bounds recomputed; false when it could
  // not be saved. Unset: a document holding shape items is not resampled (its resolution alone
  // may still change).
  bool (*scale_shape_for_image_size)(cruiser* shape, Fixed factor) = answers<false>;
  // The clone source is shown over the documents (the clone-source overlay), and its switch
  // turned off. Unset: it is never shown.
  bool (*clone_overlay_shown)() = answers<false>;
  void (*hide_clone_overlay)() = does_nothing;
  // The length unit the user prefers (the preferences' default units). Unset: pixels.
  int16_t (*preferred_unit)() = answers<int16_t{unit_pixels}>;
  // The colour selection's range: whether a pixel lies in it; the range made exactly the
  // pixel's colour; widened by a pixel's colour; its hue range and tables built after the
  // widening. Unset: no pixel is in it, and the bucket's Control-drag is a plain click.
  bool (*color_in_range)(uint32_t pixel) = answers<false>;
  void (*set_color_range)(uint32_t pixel) = does_nothing;
  void (*widen_color_range)(uint32_t pixel) = does_nothing;
  void (*build_color_range)() = does_nothing;
  // Moves items of the library kind (the resource type, in files of the file type) between the
  // library file and another, in the library mover's dialog. Unset: the dialogs' Move button
  // is dimmed.
  void (*run_mover)(int16_t library_kind, OSType resource_type, OSType file_type, short library) = does_nothing;
};

extern effect_neighbours effect_hooks;
