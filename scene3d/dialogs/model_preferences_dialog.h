// The 3D preferences dialog (617): how a model is drawn while it is turned, the background
// colour of new models (or of the current model's background), the texture wireframe's colour,
// the normal blend of new meshes and linked placements. Confirming stores them in the
// preferences file.
#pragma once

#include <cstdint>

#include "toolbox/quickdraw.h"

enum : int16_t { model_preferences_dialog_id = 617, drag_draw_menu_id = 35 };

// The colour picker's 16-bit components and the packed 0x00RRGGBB colour.
RGBColor colour_of_packed(uint32_t packed);
uint32_t packed_of_colour(const RGBColor& colour);

void model_preferences_dialog();
