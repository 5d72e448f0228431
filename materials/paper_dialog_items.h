// What the two paper dialogs (naming a captured paper, making a paper) share besides their name
// (shell/name_dialog.h): sliders drawn as user items.
#pragma once

#include <cstdint>

#include "shell/sliders.h"
#include "toolbox/dialogs.h"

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
