// The scratch frisket: the outline the frisket drawing tool captures into, made once at start-up.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"

constexpr int16_t scratch_frisket_points = 1250;

struct scratch_frisket_record {
  frisket_shape* shape;  // its points handle holds scratch_frisket_points points
  Handle values;         // one 32-bit value a captured point
};
// Both are none unless every allocation succeeded: the drawing tool checks before it captures.
extern scratch_frisket_record scratch_frisket;

// Makes the scratch frisket and its two handles once; false, with nothing kept, when memory is
// short.
bool init_frisket_tool();
// Empties the scratch frisket and gives it the next frisket name.
void reset_scratch_frisket();
