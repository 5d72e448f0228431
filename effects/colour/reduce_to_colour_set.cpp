/*
 * Dithers the target to the colour set: the target is chosen, a reduction is opened for its width,
 * undo is saved, every row goes through reduce_row, and the reduction is closed.
 */
#include "effects/colour/reduce_to_colour_set.h"

#include "effects/effect_frame.h"
#include "materials/colour_sets/colour_set_reduction.h"

namespace {

// There is no pass: y, left and the settings pointer are unused.
void reduce_row(uint32_t* row, int16_t, int16_t, int16_t count, const void*) { reduce_row_to_colour_set(row, count); }

}  // namespace

bool can_reduce_to_colour_set() { return current_document != nullptr && colour_set_can_reduce(); }

void reduce_to_colour_set_command() {
  effect_target target;
  if (!choose_effect_target(&target)) return;
  const int16_t width = int16_t(target.rect.right - target.rect.left);
  // An empty area returns before begin_colour_set_reduction, so no end call is needed.
  if (width <= 0 || target.rect.bottom <= target.rect.top) return;
  if (!begin_colour_set_reduction(width)) return;
  // The colours change whatever the image edits: the mask bytes stay.
  if (save_effect_for_undo(target, reduce_to_colour_set_undo_name, effect_changes::colours) &&
      apply_effect_rows(target.image, target.rect, target.through_mask, reduce_to_colour_set_message,
                        effect_kernel{reduce_row, nullptr}))
    finish_effect(target);
  // This runs whether the undo save and the rows succeeded or not, pairing with the begin above.
  end_colour_set_reduction();
}
