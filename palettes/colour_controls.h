// The colour palette's controls, entered in the control tables by number.
#pragma once

// The swatches, the hue ring and bar, the triangles, the read-outs, the RGB and variability
// sliders and the page choice (radio group 3).
void register_colour_controls();
// The triangle of the colour view shown by the display mode painted for the chosen hue, and
// repainted when its page is the one shown.
void draw_color_wheel();
