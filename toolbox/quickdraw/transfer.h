// Patterns and the pattern transfer modes: filling a shape of a port with a pattern.
#pragma once

#include "toolbox/quickdraw/records.h"

struct surface;

// Paints the pixels of a shape (local coordinates of the port) with a pattern in a pattern
// transfer mode (patCopy to notPatBic), within the port's clip and visible regions.
void port_fill_shape(GrafPtr port, const pixman_region32_t* shape, const Pattern& pattern, int16_t mode);
// The same, inverting every pixel of the shape.
void port_invert_shape(GrafPtr port, const pixman_region32_t* shape);
// Where drawing into the port may go, in local coordinates: shape within clip and visible regions.
void port_clip_shape(GrafPtr port, const pixman_region32_t* shape, pixman_region32_t* out);
// The same shape within the port's clip and visible regions, in the pixel coordinates of the
// port's map s and within it.
void port_shape_in_pixels(const surface& s, GrafPtr port, const pixman_region32_t* shape, pixman_region32_t* out);
