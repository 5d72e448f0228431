// Geometric Distort (Effects > Surface, Command-Shift-F): the whole document or floater remapped
// through one of the formulas of distort_map, with a live preview of the whole target.
#pragma once

#include <cstdint>

#include "effects/effect_frame.h"

constexpr int16_t geometric_distort_item = 9;  // menu 170
constexpr int16_t geometric_distort_undo_name = 221;          // string list 17

// Chooses the formula and its parameters; true on OK with the three values written back.
// False on Cancel or when nothing can be distorted (a frisket selection, a group).
bool distortion_settings_dialog(double* p, double* a, int16_t* mode);

// Remaps the target through the current settings, computing into its scratch grid and copying
// back; false when nothing came of it (no memory: message 11; cancelled), the undo step saved
// before then taken back.
bool distort_target(const effect_target& target);

// Saves the target for undo (a cancelled save changes nothing), distorts it and finishes: the
// area redrawn, the document marked changed.
bool apply_geometric_distortion(const effect_target& target);

void geometric_distort_command();
void install_geometric_distort();
