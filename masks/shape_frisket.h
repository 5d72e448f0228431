// A shape's outline as a frisket: its fill outline copied into the frisket's control records, or
// the outline of its stroke.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "masks/shape_items.h"

enum : uint8_t { frisket_of_fill = 0, frisket_of_stroke = 1 };

// A new selected, active frisket of the shape's outline (only part's low byte counts), its
// sub-shapes as holes; none when memory is short.
frisket_shape* shape_to_frisket(shape_item* shape, int32_t part);
