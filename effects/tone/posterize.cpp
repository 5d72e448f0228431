/*
 * Runs the Posterize dialog with a typed level count and applies a per-row lookup to the target.
 * The count lives in posterize_levels, which the dialog updates as soon as the text becomes valid.
 * Each time a kernel is asked for, posterize_kernel turns the count into a 256-entry table in the
 * file's pass, together with whether the target edits its mask. posterize_row then maps each pixel
 * through that table.
 */
#include "effects/tone/posterize.h"

#include "effects/effect_dialog.h"
#include "toolbox/dialogs.h"
#include "toolbox/text_utils.h"

int16_t posterize_levels = 8;

namespace {

constexpr int16_t posterize_dialog_id = 68;
constexpr int16_t preview_item = 3, levels_item = 4;
constexpr int16_t posterize_undo_name = 23;  // item of string list 17
constexpr int16_t posterize_message = 168;   // item of string list 1

posterize_pass pass;
bool target_edits_mask = false;

Handle levels_text(DialogPtr dialog) {
  int16_t kind;
  Handle handle;
  Rect box;
  GetDialogItem(dialog, levels_item, &kind, &handle, &box);
  return handle;
}

// The number typed, when it is a level count; a text that is none is refused without a word.
bool typed_levels(DialogPtr dialog, int16_t* levels) {
  Str255 text;
  GetDialogItemText(levels_text(dialog), text);
  int32_t number = 0;
  StringToNum(text, &number);
  // Empty text is refused as well, whatever StringToNum leaves in number.
  if (text[0] == 0 || number < posterize_fewest_levels || number > posterize_most_levels) return false;
  *levels = int16_t(number);
  return true;
}

void show_levels(DialogPtr dialog) {
  Str255 text;
  NumToString(posterize_levels, text);
  SetDialogItemText(levels_text(dialog), text);
  // Selects all of the text, so the next keystroke replaces it.
  SelectDialogItemText(dialog, levels_item, 0, 32767);
}

bool install_levels(DialogPtr dialog) {
  show_levels(dialog);
  return true;
}

bool levels_typed(DialogPtr dialog, int16_t item) {
  // Updates posterize_levels only for a valid count typed into the levels item, and returns true
  // only then.
  return item == levels_item && typed_levels(dialog, &posterize_levels);
}

// OK takes a count in range; any other text is put back to the count in use.
bool levels_accepted(DialogPtr dialog) {
  if (typed_levels(dialog, &posterize_levels)) return true;
  show_levels(dialog);
  return false;
}

effect_kernel posterize_kernel() {
  // Rebuilt from the current count on every call, so the preview and the final apply use whatever
  // count was last accepted.
  posterize_table(pass.table, posterize_levels);
  pass.mask_bytes = target_edits_mask;
  return {posterize_row, &pass};
}

}  // namespace

void posterize_table(uint8_t* table, int16_t levels) {
  // Example with 8 levels: entries 0 to 31 give 0, entries 32 to 63 give 255 / 7 = 36, and entries
  // 224 to 255 give 255. A count of at least 2 keeps the divisor nonzero.
  for (int32_t i = 0; i < 256; ++i) table[i] = uint8_t(((i * levels) / 256) * 255 / (levels - 1));
}

void posterize_row(uint32_t* row, int16_t, int16_t, int16_t count, const void* settings) {
  const auto& p = *static_cast<const posterize_pass*>(settings);
  for (int16_t i = 0; i < count; ++i) {
    const uint32_t v = row[i];
    if (p.mask_bytes)
      row[i] = uint32_t(p.table[v >> 24]) << 24 | (v & 0x00FFFFFFu);
    else
      row[i] = (v & 0xFF000000u) | uint32_t(p.table[(v >> 16) & 255]) << 16 | uint32_t(p.table[(v >> 8) & 255]) << 8 |
               p.table[v & 255];
  }
}

void posterize_command() {
  effect_target target;
  if (!choose_effect_target(&target)) return;
  target_edits_mask = target.image->mask_editing != 0;
  effect_dialog dialog{posterize_dialog_id, preview_item,   install_levels,     levels_typed,
                       posterize_kernel,    nullptr,        &posterize_levels, sizeof posterize_levels};
  dialog.ok_allowed = levels_accepted;
  dialog.mask_shown_grey = true;
  if (!run_effect_dialog(dialog, target)) return;
  // Nothing is changed when the undo copy cannot be saved.
  if (!save_effect_for_undo(target, posterize_undo_name)) return;
  if (apply_effect_rows(target.image, target.rect, target.through_mask, posterize_message, posterize_kernel()))
    finish_effect(target);
}
