/*
 * Carries a source-weighted colour effect from choosing the target to rewriting its rows,
 * allocating the pass's scratch rows for the dialog's kernel.
 */
#include "effects/colour/weighted_effect_run.h"

#include "effects/run_memory.h"
#include "shell/messages.h"

namespace {
constexpr int16_t message_no_memory = 11;
}  // namespace

void run_weighted_effect(const weighted_effect_run& run) {
  image_record* document = current_document;
  if (document == nullptr || !current_shape_made_floaters(document)) return;
  effect_target target;
  if (!choose_effect_target(&target)) return;
  // The callback sees the target before the scratch is taken and before the dialog opens.
  if (run.target_chosen != nullptr) run.target_chosen(target);
  run_memory memory;
  const int16_t width = int16_t(target.rect.right - target.rect.left);
  *run.weights = memory.take<uint8_t>(width);
  *run.clone_row = memory.take<uint32_t>(width);
  // Both scratch rows are checked at once; if either is missing, message 11 is shown before any
  // dialog opens.
  if (memory.short_of_memory()) {
    report_error(message_no_memory);
    return;
  }
  if (!run_effect_dialog(run.dialog, target)) return;
  if (!save_effect_for_undo(target, run.undo_name, run.changes)) return;
  // The kernel is built after the dialog, so it reflects the settings accepted on OK.
  if (apply_effect_rows(target.image, target.rect, target.through_mask, run.message, run.dialog.kernel()))
    finish_effect(target);
}
