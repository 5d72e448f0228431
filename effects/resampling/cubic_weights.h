// Four-point cubic (Lagrange) weights, one row of four for each 1/256 of the way between two
// samples, 8192 standing for 1.0: row i weighs the samples at -1, 0, 1 and 2 for the position
// i/256 after sample 0.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct cubic_weight_row {
  int16_t w[4];
};

// Fills the table; once at start-up (later calls change nothing).
void build_cubic_weights();
// The table, built on first use when start-up has not.
const cubic_weight_row* cubic_weights();
// The row of a 16.16 position: its bits 8 to 15.
inline const cubic_weight_row& cubic_row_of(const cubic_weight_row* table, Fixed position) {
  return table[(uint32_t(position) >> 8) & 0xFF];
}
