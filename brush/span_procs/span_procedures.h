// The span procedures: the innermost loop of painting, one procedure for each pair of brush
// method and frisket visibility mode. A walker cuts a dab into runs that lie inside one tile
// row and hands each run to the procedure selected for the method; the procedure combines the
// run's pixels with the dab's coverage (and the paper grain, the clone source or the wet layer
// where its method reads them) under the values of the current dab (brush/dab_values.h).
#pragma once

#include <cstdint>

// One run of a dab: count pixels, with every pointer at the run's first element. A walker sets
// the inputs its method reads; the others stay none.
struct span_run {
  uint32_t* pixels;        // the target's pixels; the wet layer's for the wet methods
  const uint8_t* coverage;  // 1..255 inside a run
  const uint8_t* grain;
  const uint32_t* source;  // the clone source's pixels
  const uint32_t* image;   // the wet methods: the image pixels under the wet pixels
  int16_t count;
};
using span_procedure = void (*)(const span_run& run);

// Frisket visibility modes: 0 ignores the mask byte, 1 paints by it, 2 by its complement.
constexpr int visibility_modes = 3;

// The procedure of a method in a mode; none for the methods whose store or walker writes the
// pixels itself (17, 18, 25..27) and for codes outside 1..34. Methods 28..33 answer the same
// procedure in every mode.
span_procedure span_procedure_for(int16_t method, int mode);
