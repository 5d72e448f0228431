#include "effects/blur/colour_blur.h"

#include "effects/box_blur.h"
#include "effects/effect_frame.h"
#include "effects/effect_neighbours.h"
#include "effects/mask/amount_dialog.h"
#include "floaters/floater_neighbours.h"
#include "imagestore/view/view_services.h"
#include "shell/progress.h"

colour_blur_settings colour_blur;

namespace {

constexpr int16_t blur_dialog_id = 192;
constexpr double largest_width = 10000.0;

}  // namespace

void blur_colors(Rect* r, Fixed width, bool wrap, image_record* image) {
  const uint32_t lanes = image->mask_editing ? 0xFF00'0000u : 0x00FF'FFFFu;
  run_box_passes(r, width, image, {blur_image_grid, wrap, lanes, false});
}

void blur_colors_command() {
  effect_target target;
  if (!choose_effect_target(&target)) return;
  if (!ask_amount({blur_dialog_id, largest_width, largest_width, 0, &colour_blur.wrap}, &colour_blur.width)) return;
  // The blur reaches beyond the selection by the width and its boxes: all of that is saved.
  effect_target reached = target;
  if (!target.floating) reached.rect = box_blur_reach(target.rect, colour_blur.width, target.image);
  if (!save_effect_for_undo(reached, colour_blur_undo_name)) return;
  Rect changed = target.rect;
  blur_colors(&changed, colour_blur.width, colour_blur.wrap != 0, target.image);
  // Command-period leaves the blur partly done, with its undo step; the area is redrawn.
  progress.cancelled = 0;
  if (target.image->mask_editing) effect_hooks.mask_changed(target.image, changed);
  if (target.floating) {
    invalidate_image_rect(target.document, &target.image->header.bounds);
  } else {
    invalidate_image_rect(target.document, &changed);
  }
  target.image->changed = 1;
  target.document->changed = 1;
  adjust_menus_now();
}
