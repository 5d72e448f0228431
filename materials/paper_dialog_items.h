// What the two paper dialogs (naming a captured paper, making a paper) share: the dialog loop,
// the name in item 3, OK enabled only while it holds text, the name length check, and sliders
// drawn as user items.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/sliders.h"
#include "toolbox/dialogs.h"

constexpr int16_t paper_ok_item = 1, paper_cancel_item = 2, paper_name_item = 3;
// Names of 32 characters or more are refused.
constexpr uint8_t longest_paper_name = 31;

// The name into item 3, all of it selected.
void set_paper_name_item(DialogPtr dialog, ConstStr255Param name);
// The dialog's loop until Cancel (false) or OK with an accepted name, copied into `name` (true).
// OK is enabled while the name is not empty; Return and Enter choose OK (only while it is
// enabled), Escape chooses Cancel; a name of 32 characters or more gives message 335 and the
// dialog stays. Every other item hit goes to `other_item`.
bool run_paper_dialog(DialogPtr dialog, StringPtr name, const std::function<void(int16_t item)>& other_item);

// A slider over user item `item`, titled by item title_item of string list 2 (lined up with the
// widest title measured before), drawn whenever the item is. None when memory is short.
dialog_slider* install_item_slider(DialogPtr dialog, int16_t item, int16_t title_item, Fixed minimum, Fixed maximum,
                                   Fixed* value, Fixed step, slider_formatter formatter, slider_change_proc change);
// Follows a click on the slider's item.
void track_item_slider(dialog_slider* slider);
// Disposes of every slider installed for the dialog.
void dispose_item_sliders(DialogPtr dialog);
// "%4.2f" of a 16.16 value.
void format_two_decimals(Fixed value, unsigned char* text);
