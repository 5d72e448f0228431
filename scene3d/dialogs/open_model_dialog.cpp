/*
 * Asks whether File > Open should take a model or an image, using a two-item radio group. The item
 * handler changes only a working copy passed as the dialog's data. The caller's value is written
 * only when the dialog is confirmed.
 */
#include "scene3d/dialogs/open_model_dialog.h"

#include "scene3d/dialogs/model_dialog_items.h"
#include "shell/dialog_helpers.h"

uint8_t open_as_model = 1;

namespace {

enum : int16_t { ok_item = 1, cancel_item = 2, model_item = 3, image_item = 4 };

dialog_answer handle_open_item(DialogPtr dialog, int16_t item, void* data) {
  auto& as_model = *static_cast<uint8_t*>(data);
  if (item == ok_item) return dialog_answer::confirm;
  if (item == cancel_item) return dialog_answer::cancel;
  if (item == model_item || item == image_item) {
    as_model = item == model_item ? 1 : 0;
    // Radio choice 1 is the model item and choice 2 the image item.
    set_radio_group(dialog, model_item, 2, as_model ? 1 : 2);
  }
  return dialog_answer::stay;
}

}  // namespace

bool open_model_or_image_dialog(uint8_t* as_model) {
  DialogPtr dialog = new_dialog_centred_half(open_model_or_image_dialog_id, nullptr, in_front_of_all);
  if (!dialog) return false;
  // Any nonzero value counts as a model.
  uint8_t working = *as_model ? 1 : 0;
  set_radio_group(dialog, model_item, 2, working ? 1 : 2);
  const bool confirmed = run_model_dialog(dialog, handle_open_item, &working);
  DisposeDialog(dialog);
  if (confirmed) *as_model = working;
  return confirmed;
}
