/*
 * Runs one modal amount dialog. The 16.16 amount is shown with two decimals and selected, and the
 * optional check box is toggled on a local copy. On OK the parsed number is checked against
 * largest_allowed before the amount and the check are written back; Cancel writes neither.
 */
#include "effects/mask/amount_dialog.h"

#include <cmath>

#include "shell/dialog_helpers.h"
#include "shell/messages.h"
#include "shell/numeric_items.h"
#include "toolbox/controls.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t ok_item = 1, cancel_item = 2, amount_item = 3, check_item = 4;

}  // namespace

bool ask_amount(const amount_request& request, Fixed* amount) {
  DialogPtr dialog = show_centred_dialog(request.dialog_id, nullptr, in_front_of_all);
  if (dialog == nullptr) return false;
  Handle text = dialog_item_handle(dialog, amount_item);
  // An amount of 3 << 16 shows as 3.00.
  set_item_real(text, *amount / 65536.0, 2);
  SelectDialogItemText(dialog, amount_item, 0, 32767);
  uint8_t checked = request.check ? *request.check : 0;
  auto box = request.check ? reinterpret_cast<ControlHandle>(dialog_item_handle(dialog, check_item)) : nullptr;
  if (box) SetControlValue(box, checked);
  bool accepted = false;
  for (;;) {
    int16_t hit = 0;
    ModalDialog(alert_key_filter, &hit);
    if (hit == cancel_item) break;
    if (hit == check_item && box) {
      checked = !checked;
      SetControlValue(box, checked);
      continue;
    }
    if (hit != ok_item) continue;
    double value = 0;
    // A number the parser refuses keeps the dialog open with its text selected again.
    if (!get_dialog_item_number(text, &value, 0, request.maximum)) {
      SelectDialogItemText(dialog, amount_item, 0, 32767);
      continue;
    }
    // Above largest_allowed the message shows and the dialog stays; an accepted value is rounded
    // to 16.16, so 2.5 becomes 163840.
    if (value > request.largest_allowed) {
      report_error(request.too_large_message);
      SelectDialogItemText(dialog, amount_item, 0, 32767);
      continue;
    }
    *amount = Fixed(std::lround(value * 65536.0));
    if (request.check) *request.check = checked;
    accepted = true;
    break;
  }
  DisposeDialog(dialog);
  return accepted;
}
