/*
 * Applies the video colour limit to the current target as an undoable effect, with no dialog.
 */
#include "effects/video_safe_command.h"

#include "effects/effect_frame.h"
#include "effects/video_colours.h"
#include "floaters/floater_fields.h"
#include "floaters/selection_state.h"
#include "imagestore/layers/layer_items.h"
#include "shell/messages.h"

namespace {

constexpr int16_t message_no_memory = 11;
constexpr int16_t limiting_message = 544;                // item of string list 1
constexpr int16_t undo_names[2] = {243, 244};          // items of string list 17: NTSC, PAL

// Row kernel that limits the row in place; the row position and the settings are not used.
void limit_row(uint32_t* row, int16_t, int16_t, int16_t count, const void*) { limit_video_colours(row, row, count); }

}  // namespace

bool video_safe_ready() {
  image_record* document = current_document;
  if (document == nullptr) return false;
  uint8_t marquee = 0, floating = 0;
  selection_state_of(document, &marquee, &floating);
  // Without a floater, the document must not be editing its mask; with one, the current item must
  // be an image that is not editing its mask.
  if (!floating) return !document->mask_editing;
  return is_image_item(document->current_item) && !image_of(document->current_item)->mask_editing;
}

void video_safe_command(int16_t mode) {
  effect_target target;
  if (!choose_effect_target(&target) || target.image->mask_editing) return;
  // A mode other than the two also fails here, so undo_names is indexed only with mode 1 or 2.
  if (!build_video_colour_tables(mode)) {
    report_error(message_no_memory);
    return;
  }
  if (!save_effect_for_undo(target, undo_names[mode - 1])) return;
  if (apply_effect_rows(target.image, target.rect, target.through_mask, limiting_message, {limit_row, nullptr}))
    finish_effect(target);
}
