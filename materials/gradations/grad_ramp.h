// The ramp: the current gradation sampled into 8192 colours, so that a fill costs one table
// look-up a pixel. Entry i <= 4096 is the colour at t = i / 4096; the rest repeat the colour at
// t = 1, where the fills' rounding may land.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int32_t grad_ramp_size = 8192;
constexpr int32_t grad_ramp_end = 4096;  // the entry of t = 1

struct gradation_ramp_state {
  uint32_t* entries = nullptr;  // made when first needed, kept for the run
  bool stale = true;            // set whenever the gradation changes; cleared by a build
  bool changed = false;         // set by every build; its users clear and read it
  // The last build, when it was of the following two-colour form: what it was built from.
  bool last_was_following = false;
  uint32_t last_primary = 0, last_secondary = 0;
  uint16_t last_order = 0;
};
extern gradation_ramp_state grad_ramp;

inline void mark_grad_ramp_stale() { grad_ramp.stale = true; }

// Brings the ramp up to date: a following gradation is rebuilt whenever the current colours or
// its order differ from those of the last build, even unmarked. False without a gradation or
// without memory for the ramp.
bool build_grad_ramp();
// Fills every entry from color_at (t in 16.16), whatever the stale flag says; false without
// memory for the ramp.
bool fill_grad_ramp(uint32_t (*color_at)(Fixed t));
