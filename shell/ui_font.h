// The interface font: the small font of slider titles, the information read-out and labels.
#pragma once

// Sets the current port's font and size to the interface font.
void use_ui_font();
