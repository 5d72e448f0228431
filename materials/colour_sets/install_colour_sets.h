// The colour set's part of start-up: its Colour menu items, and the set named in the preferences read once the palettes are built.
#pragma once

void install_colour_sets();
// Reads the preferences' colour set, else the default one; the program ends when neither can be
// read.
void read_start_colour_set();
