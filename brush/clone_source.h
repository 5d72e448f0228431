// The clone source: the image a cloning brush reads and the offset from the painted point to the
// point read. Set by the clone-source commands; none while no clone source is chosen.
#pragma once

#include "toolbox/types.h"

struct image_record;

extern image_record* clone_source_image;
extern Point clone_offset;  // (v, h), added to the painted point
