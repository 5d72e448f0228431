// Feather Mask: the mask of the whole target softened by the box blur at the feather radius.
#include "effects/box_blur.h"
#include "effects/mask/amount_dialog.h"
#include "effects/mask/mask_commands.h"
#include "effects/mask/mask_targets.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/undo/undo_store.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_removal.h"
#include "shell/progress.h"

Fixed feather_radius = 3 << 16;

namespace {

constexpr int16_t feather_dialog_id = 191, message_radius_too_large = 403;
constexpr double largest_parsed = 127.0, largest_radius = 50.0;

}  // namespace

void feather_mask_command() {
  mask_target target;
  if (!choose_mask_target(&target) ||
      !ask_amount({feather_dialog_id, largest_parsed, largest_radius, message_radius_too_large, nullptr},
                  &feather_radius))
    return;
  if (!save_mask_target(target, feather_undo_name)) return;
  copy_friskets_to_undo(target.document);
  if (target.floater) {
    deactivate_friskets(target.image);
  } else {
    update_frisket_list_now();
    remove_active_friskets(target.image);
  }
  Rect blurred = target.whole();
  box_blur(&blurred, feather_radius, target.image, blur_image_grid, target.floater);
  if (progress.cancelled) {
    // Command-period leaves the mask partly blurred, with its undo step.
    progress.cancelled = 0;
  }
  redraw_mask_target(target);
  mark_whole_mask_changed(target.image);
  trace_target_mask(target, blurred);
  adjust_menus_now();
}
