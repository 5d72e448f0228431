// The interface font: the small font of palettes, slider titles, the information read-out,
// labels and lists. String list 31 names it (item 1: "geneva", "monaco", "times" ... as the
// toolbox names its fonts, geneva for any other) and gives its size (item 2, 9 when empty);
// both are read at the first use and kept for the run.
#pragma once

// Sets the current port's font and size to the interface font.
void use_ui_font();
