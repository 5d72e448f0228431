// Resizing the 8-bit grain map of a paper by a 16.16 factor with cubic weights that wrap round
// both edges, so that the scaled map still tiles seamlessly.
#pragma once

#include "toolbox/types.h"

// A new map (the paper header: width and height at 2 and 4, the grain's offset 22 at 18, then
// the rows), or none: the same size after rounding, a damaged map, or memory short (reported
// by message 11 when even the tile store cannot make room).
Handle scale_texture_map(Handle map, Fixed scale);
