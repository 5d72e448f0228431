// The values of the dab being painted, set by the dab placement before each store and read by
// the stores, walkers and span procedures until the next dab.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// An amount 0..1.0 in the six forms the span arithmetic reads, so that no loop scales it: each
// form is chosen so that the products of a span land in 15- or 16-bit weights.
struct amount_forms {
  int32_t x16447;  // round(A x 16447)
  int32_t x516;    // round(A x 516)
  int32_t w;       // A held below 0x10000
  int32_t x258;    // round(A x 258)
  int32_t x257;    // round(A x 257)
  Fixed fix;       // A itself
};
amount_forms make_amount_forms(Fixed amount);

struct dab_values_record {
  uint32_t colour;  // K, the dab's packed colour
  amount_forms grain;
  amount_forms opacity;
  Fixed size;                   // the dab's radius
  Fixed direction;              // of the stroke, radians; no_stroke_direction until it moved
  bool replaying;               // a recorded stroke is painted again
  bool undo_on;                 // the stroke's undo record is open
  int32_t wet_mark;             // 2 or 0: the settled bit the wet spans write
  Point grain_offset;           // added to image coordinates to index the paper grain
};
// The colour ramp of the ramp methods: 256 packed colours from the secondary colour (0) to the
// primary (255); none until build_color_ramp could make it.
extern uint32_t* color_ramp;

constexpr Fixed no_stroke_direction = 100 << 16;
extern dab_values_record dab_values;

// The grain and opacity amounts of the next dab, each in its six forms.
void set_dab_amounts(Fixed grain, Fixed opacity);
