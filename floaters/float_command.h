// The Edit menu's Float item (menu 187, item 12): drops a floating selection, or floats the
// selection (a copy when the Option key is held).
#pragma once

void float_or_drop_command(bool copy);
// Registers the Edit menu's Float item.
void install_float_command();
