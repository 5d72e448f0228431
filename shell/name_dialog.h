// Dialogs that ask for a name in item 3 (the paper dialogs, a captured gradation, an item dropped
// on the portfolio): OK is enabled only while the name holds text, and a name of 32 characters or
// more is refused with message 335.
#pragma once

#include <cstdint>
#include <functional>

#include "toolbox/dialogs.h"

constexpr int16_t name_dialog_ok_item = 1, name_dialog_cancel_item = 2, name_dialog_name_item = 3;
// Names of 32 characters or more are refused.
constexpr uint8_t longest_item_name = 31;

// The name into item 3, all of it selected.
void set_name_item(DialogPtr dialog, ConstStr255Param name);
// The dialog's loop until Cancel (false) or OK with an accepted name, copied into `name` (true).
// Return and Enter choose OK while it is enabled, Escape chooses Cancel; a name too long gives
// message 335 and the dialog stays. Every other item hit goes to `other_item`.
bool run_name_dialog(DialogPtr dialog, StringPtr name, const std::function<void(int16_t item)>& other_item);
// Dialog dialog_id centred and shown with `initial` in item 3, run as above with no other items;
// true with the accepted name in `name`. False when cancelled or the dialog cannot be had.
bool ask_name(int16_t dialog_id, ConstStr255Param initial, StringPtr name);
