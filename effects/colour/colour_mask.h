// Colour Mask: the mask of the target made from how near each pixel's colour is to a key
// colour picked in the document or on a model. The preview shows the new mask as a red
// overlay. With friskets as the selection the new mask is the old one scaled by the
// membership. The colour bytes are never changed.
#pragma once

#include <cstdint>

#include "effects/colour/colour_membership.h"

struct colour_mask_settings {
  double hue_extent = 0.2;
  double hue_feather = 1.0;
  double saturation_extent = 1.0;
  double saturation_feather = 1.0;
  double lightness_extent = 1.0;
  double lightness_feather = 1.0;
};
extern colour_mask_settings mask_settings;
// Set: the mask is the membership; clear: 1 minus the membership. A toggle in the dialog is
// kept even when the dialog is cancelled.
extern uint8_t mask_invert;

constexpr int16_t colour_mask_item = 2;  // menu 164

// One row's new mask bytes; in preview each pixel shows its new mask as red over its colour.
struct colour_mask_pass {
  const membership_tables* membership;
  bool invert;
  bool combine;  // scale the old mask instead of replacing it
  bool preview;
};
void colour_mask_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void* pass);

void color_mask_dialog();
