// Displace (Effects > Blur and Sharpen): the dialog, its preview and the command.
#pragma once

#include <cstdint>

#include "effects/effect_frame.h"
#include "toolbox/types.h"

constexpr int16_t displace_item = 1;         // menu 171
constexpr int16_t displace_undo_name = 63;   // string list 17

struct displace_settings {
  float amount;      // shown as its base-2 logarithm
  int16_t steps;
  int16_t source;    // item of menu 111
  uint8_t invert;
  int16_t mode;      // item of menu 10
  Fixed angle;
  int16_t sampling;  // item of menu 11
  Fixed smoothing;
};
extern displace_settings displace;  // kept for the run; Cancel puts back what the dialog found
// The field's mean as the last preview measured it: the command scales by what the user saw.
extern float displace_previewed_mean;

// Saves the target for undo and displaces it by the settings, scaled by the previewed mean (or,
// with none, the target's own); false when nothing came of it: undo off (message 249), no
// memory (message 11) or cancelled, the target unchanged and no step left.
bool displace_target(const effect_target& target, bool through_mask);

void displace_command();
void install_displace();
