// Making a paper (dialog 108): the name, the lattice spacing and angle and the surface of the
// paper generator, with the generated paper shown live, repeated over the preview box.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int16_t make_paper_dialog_id = 108;
constexpr int16_t surface_menu_id = 125;

// All in and out: name (the default, then the typed name), spacing 1 to 100 pixels, angle 0 to
// pi radians, surface 1 to 8. True when confirmed with a name of fewer than 32 characters.
bool make_paper_dialog(StringPtr name, float* spacing, float* angle, uint16_t* surface);
