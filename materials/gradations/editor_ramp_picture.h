// The gradient editor's preview: the stops' colours in the band (without the order), a tick and
// a pointer for each stop and a box for each midpoint, the selected ones darker.
#pragma once

#include <cstdint>

// Into pixels of the preview item (width x height, row after row, item coordinates).
void render_editor_ramp(uint32_t* pixels, int16_t width, int16_t height);
