// The colour range's part of start-up: its tables, Edit > Select by Colour, and its test in
// the paint bucket's and the models' colour matching.
#pragma once

void install_color_range();
