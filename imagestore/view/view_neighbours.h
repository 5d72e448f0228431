// What the view and the document drawing ask of parts of the program that are built after them.
// Each owner installs its procedures at start-up; until then the drawing does without them, as
// noted.
#pragma once

#include <cstdint>

#include "shell/procedure_tables.h"
#include "toolbox/types.h"

struct image_record;

struct view_neighbours {
  // The 3D views that show the image as a texture re-shade a changed rectangle (none: all of it).
  // Unset: there are no 3D views.
  void (*refresh_scene_rect)(image_record* image, const Rect* rect) = does_nothing;
  // The mask overlay colour. Unset: the default red, 0x00FF0000.
  uint32_t (*mask_overlay_colour)() = answers<uint32_t{0x00FF0000}>;
  // The display channel tables (red, green, blue, mask; 256 bytes each) while a tonal dialog's
  // live preview uses them; none while they are the identity. Unset: none.
  const uint8_t* (*display_channel_tables)() = answers_none<const uint8_t>;
  // Preferences flag bit 3: reduced views are scaled by the toolbox's copy instead of being
  // subsampled. Unset: subsampled.
  bool (*scale_reduced_views)() = answers<false>;
  // The clone source image while the clone-source overlay and alignment switches are both set;
  // none otherwise. Unset: none.
  image_record* (*clone_source_overlay)() = answers_none<image_record>;

  // --- The display grid and the guides. Unset: no grid, no guides.
  // The display grid is shown; *transparent tells how it is laid.
  bool (*grid_shown)(bool* transparent) = answers<false>;
  // Switches the display grid off after its buffer could not be had.
  void (*grid_off)() = does_nothing;
  // Renders the grid for the image rectangle into pixels (row_length a row), at the step.
  void (*render_grid)(const Rect& image_rect, int16_t step, uint32_t* pixels, int16_t row_length) = does_nothing;
  // Draws the document's guides when they are shown.
  void (*draw_guides)(image_record* image) = does_nothing;
  // Draws the rulers of the document's window when they are shown. Unset: no rulers.
  void (*draw_rulers)(image_record* image) = does_nothing;
};

extern view_neighbours view_hooks;

// The mask overlay colour from its owner, or the default.
uint32_t mask_overlay_colour_now();
