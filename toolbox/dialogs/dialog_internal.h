// What the Dialog Manager's files share.
#pragma once

#include "toolbox/dialogs.h"
#include "toolbox/dialogs/item_list.h"

// True when the window is a dialog of the window list.
bool is_dialog(WindowPtr window);
// Draws one item in the dialog's port (the current port).
void draw_item(DialogPtr dialog, int16_t item);
// The default button's ring: a 3-pixel rounded frame 4 pixels outside the button.
void ring_default_item(DialogPtr dialog);
// Draws one of the alert icons (kStopIcon ...) in the rectangle.
void draw_alert_icon(int16_t icon, const Rect& box);
// The text with ^0 to ^3 replaced by ParamText's texts.
std::string with_params(const std::string& text);
