// The run the colour effects weighted by an effect source share (tint, threshold, texture to
// grey, density): a current shape becomes floaters first, the target is chosen, the pass's
// scratch rows of the target's width are taken, the dialog previews, and on OK the target is
// saved for undo and rewritten row by row.
#pragma once

#include <cstdint>

#include "effects/effect_dialog.h"
#include "effects/effect_frame.h"

struct weighted_effect_run {
  effect_dialog dialog;
  int16_t undo_name;  // item of string list 17
  int16_t message;    // the progress text, item of string list 1
  effect_changes changes;
  // The pass's scratch: the source weights and the clone row, taken for the run.
  uint8_t** weights;
  uint32_t** clone_row;
  // Once the target is chosen, before the dialog opens. Unset: the target needs nothing.
  void (*target_chosen)(const effect_target& target) = nullptr;
};

// Runs the effect on the current document; nothing without one, message 11 when the scratch
// cannot be had.
void run_weighted_effect(const weighted_effect_run& run);
