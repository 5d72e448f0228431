/*
 * Holds the dab values the painting code reads and the colour ramp pointer, and turns each grain
 * and opacity amount into its six scaled integer forms.
 */
#include "brush/dab_values.h"

#include <algorithm>

dab_values_record dab_values = {0, {}, {}, 0, no_stroke_direction, false, false, 0, {0, 0}};

uint32_t* color_ramp = nullptr;

namespace {

// Rounds to nearest in 64 bits: 0x8000 (0.5) times 516 gives 258.
int32_t scaled_round(Fixed amount, int32_t k) {
  return int32_t((int64_t(amount) * k + 0x8000) >> 16);
}

}  // namespace

amount_forms make_amount_forms(Fixed amount) {
  return {scaled_round(amount, 16447), scaled_round(amount, 516), std::min<int32_t>(amount, 65535),
          scaled_round(amount, 258),   scaled_round(amount, 257), amount};
}

void set_dab_amounts(Fixed grain, Fixed opacity) {
  dab_values.grain = make_amount_forms(grain);
  dab_values.opacity = make_amount_forms(opacity);
}
