// The drawers of the pattern and nozzle libraries and their pages' controls.
#pragma once

#include <cstdint>

// Enters the drawers' fill and choose procedures and the pattern controls' procedures in the
// control tables, and the procedures the library commands ask of the drawers.
void register_library_drawer_controls();
// Start-up, once the palettes are built: the pattern and nozzle pages show the items chosen
// while their drawers were filled.
void refresh_library_drawer_controls();
// A size read-out of the pattern or paper page: its height or width as items 374 or 375 of
// string list 1 word it.
void format_size_readout(unsigned char* text, bool height, int16_t value);
