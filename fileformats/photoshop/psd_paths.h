// Saved paths of a Photoshop document into friskets: each subpath a frisket of cubic control
// records, closed subpaths nested inside one another as holes.
#pragma once

#include <cstdint>

#include "shell/rings.h"
#include "toolbox/types.h"

// Appends the friskets of one path resource (data of size bytes) to ring; the last takes the
// path's name, cut to 63 characters. The message that refuses the file (31 for a record out of
// place or a subpath cut short, 11 without memory), or 0; the friskets made so far stay on the
// ring for the caller to free.
int16_t read_psd_path(const uint8_t* data, int32_t size, ConstStr255Param name, int32_t height, int32_t width,
                      ring_node* ring);
