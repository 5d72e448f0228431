// The colour-set page of the art materials palette: its controls entered in the control tables
// by number, and the palette services the colour set reaches through its neighbours table.
#pragma once

void register_colour_set_controls();
