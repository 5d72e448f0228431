/*
 * Runs the render size dialog on a working copy of the caller's answers. It fills the width and
 * height fields and the two option controls, then lets run_model_dialog pass each clicked item to
 * handle_render_item. It copies the result back only when the dialog is confirmed, so a cancel
 * leaves the caller's answers as they were.
 */
#include "scene3d/dialogs/render_size_dialog.h"

#include "scene3d/dialogs/model_dialog_items.h"
#include "shell/dialog_helpers.h"
#include "shell/numeric_items.h"
#include "toolbox/controls.h"

// Starts at 500 by 500 pixels with both options set to 1 until a dialog is confirmed.
render_size_answers last_render_size = {500, 500, 1, 1};

namespace {

enum : int16_t {
  ok_item = 1,
  cancel_item = 2,
  width_item = 3,
  height_item = 4,
  colour_item = 5,
  mask_item = 6,
  group_item = 11,
};
constexpr int16_t render_minimum = 10, render_maximum = 4000;

ControlHandle control_of(DialogPtr dialog, int16_t item) {
  return reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, item));
}

dialog_answer handle_render_item(DialogPtr dialog, int16_t item, void* data) {
  auto& answers = *static_cast<render_size_answers*>(data);
  if (item == cancel_item) return dialog_answer::cancel;
  if (item == colour_item || item == mask_item) {
    uint8_t& option = item == colour_item ? answers.colour_option : answers.mask_option;
    // Toggles between 0 and 1, and any nonzero value turns into 0. The control is then set to
    // match the stored value, so the two cannot drift apart.
    option = option ? 0 : 1;
    SetControlValue(control_of(dialog, item), option);
  } else if (item == ok_item) {
    int16_t width = 0, height = 0;
    // Both fields must read as whole numbers from 10 to 4000. If either fails, the dialog stays
    // open, and width and height are only ever stored together.
    if (get_item_short(dialog_item_handle(dialog, width_item), &width, render_minimum, render_maximum) &&
        get_item_short(dialog_item_handle(dialog, height_item), &height, render_minimum, render_maximum)) {
      answers.width = width;
      answers.height = height;
      return dialog_answer::confirm;
    }
  }
  return dialog_answer::stay;
}

}  // namespace

bool render_size_dialog(render_size_answers* answers) {
  DialogPtr dialog = new_dialog_centred_half(render_size_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  // The handler edits this copy, so a cancel never reaches *answers.
  render_size_answers working = *answers;
  set_item_int(dialog_item_handle(dialog, width_item), working.width);
  set_item_int(dialog_item_handle(dialog, height_item), working.height);
  SetControlValue(control_of(dialog, colour_item), working.colour_option);
  SetControlValue(control_of(dialog, mask_item), working.mask_option);
  install_group_box_item(dialog, group_item);
  // An end of 32767 reaches past any field's length, so the whole width text is selected for
  // typing.
  SelectDialogItemText(dialog, width_item, 0, 32767);
  const bool confirmed = run_model_dialog(dialog, handle_render_item, &working);
  DisposeDialog(dialog);
  if (confirmed) *answers = working;
  return confirmed;
}
