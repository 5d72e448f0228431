/*
 * Fills, once, the 256-row table of four Lagrange weights in 1/8192 units; cubic_weights builds it
 * on first use.
 */
#include "effects/resampling/cubic_weights.h"

namespace {

cubic_weight_row table[256];
bool built = false;

int16_t weight(double w) { return int16_t(w * 8192.0); }  // truncated toward zero

}  // namespace

void build_cubic_weights() {
  if (built) return;
  for (int i = 0; i < 256; ++i) {
    const double t = i / 256.0;
    // At t = 0 a row is 0, 8192, 0, 0: sample 0 alone.
    table[i] = {{weight(-t * (t - 1) * (t - 2) / 6), weight((t + 1) * (t - 1) * (t - 2) / 2),
                 weight(-(t + 1) * t * (t - 2) / 2), weight((t + 1) * t * (t - 1) / 6)}};
  }
  built = true;
}

const cubic_weight_row* cubic_weights() {
  build_cubic_weights();
  return table;
}
