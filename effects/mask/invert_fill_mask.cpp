// Invert Mask and Fill Mask: one pass over the target's rows each, then the friskets brought in
// line (Invert removes the active friskets, whose coverage is now inverted in the mask; Fill
// switches them off, as the mask no longer holds them).
#include "effects/mask/mask_commands.h"
#include "effects/mask/mask_targets.h"
#include "floaters/floater_fields.h"
#include "floaters/floater_neighbours.h"
#include "floaters/selection_changes.h"
#include "floaters/selection_state.h"
#include "imagestore/undo/undo_store.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_removal.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t inverting_message = 393, filling_message = 395;

void invert_row(uint32_t* row, int16_t n) {
  for (int16_t i = 0; i < n; ++i) row[i] ^= 0xFF00'0000u;
}
void fill_row(uint32_t* row, int16_t n) {
  for (int16_t i = 0; i < n; ++i) row[i] |= 0xFF00'0000u;
}

// The target saved and rewritten by op; false when there was nothing to do it with or it was
// cancelled (no undo step is left then).
bool rewrite_whole_mask(const mask_target& target, int16_t undo_name, int16_t message, void (*op)(uint32_t*, int16_t)) {
  uint32_t* row = mask_target_row(target);
  if (row == nullptr) return false;
  bool done = false;
  if (save_mask_target(target, undo_name)) {
    copy_friskets_to_undo(target.document);
    done = rewrite_mask_rows(target, row, message, op);
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  return done;
}

}  // namespace

void invert_mask_command() {
  mask_target target;
  if (!choose_mask_target(&target)) return;
  if (!rewrite_whole_mask(target, invert_mask_undo_name, inverting_message, invert_row)) return;
  image_record* image = target.image;
  bool removed = false;
  if (mark_whole_mask_changed(image) && !target.floater && any_frisket_active(image)) {
    remove_active_friskets(image);
    removed = true;
  }
  floater_hooks.has_friskets(removed);
  trace_target_mask(target, target.whole());
  redraw_mask_target(target);
  adjust_menus_now();
}

void fill_mask_command() {
  mask_target target;
  if (!choose_mask_target(&target, true)) return;
  if (!rewrite_whole_mask(target, fill_mask_undo_name, filling_message, fill_row)) return;
  image_record* image = target.image;
  bool deactivated = false;
  if (!target.floater && any_frisket_active(image)) {
    deactivate_friskets(image);
    deactivated = true;
  }
  clear_mask_changed(image);
  if (target.floater) {
    mask_on_of(image) = 0;
    update_floater_controls(0);
  }
  floater_hooks.has_friskets(deactivated);
  if (!target.floater) clear_selection(target.document);
  redraw_mask_target(target);
  document_hooks.apply_frisket_visibility(0);
  adjust_menus_now();
}
