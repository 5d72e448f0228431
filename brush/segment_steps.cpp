/*
 * Gives the per-unit-length rates for interpolating a stroke sample along a segment, and moves a
 * sample by a distance with them. The rates must come first, because they may shift from's bearing
 * by a full turn.
 */
#include "brush/segment_steps.h"

#include "toolbox/fixmath.h"

segment_rates rates_along_segment(stroke_sample& from, const stroke_sample& to, Fixed dx, Fixed dy, Fixed length) {
  segment_rates r;
  r.pressure = FixDiv(to.pressure - from.pressure, length);
  r.tilt = FixDiv(to.tilt - from.tilt, length);
  // From 0xF000 to 0x1000, the difference -0xE000 moves from's bearing to -0x1000, so the rate
  // covers +0x2000.
  if (to.bearing - from.bearing > 0x8000) from.bearing += 0x10000;
  else if (to.bearing - from.bearing < -0x8000) from.bearing -= 0x10000;
  r.bearing = FixDiv(to.bearing - from.bearing, length);
  r.ux = FixDiv(dx, length);
  r.uy = FixDiv(dy, length);
  return r;
}

void advance_sample(stroke_sample& sample, const segment_rates& rates, Fixed d) {
  sample.x += FixMul(rates.ux, d);
  sample.y += FixMul(rates.uy, d);
  sample.pressure += FixMul(rates.pressure, d);
  sample.tilt += FixMul(rates.tilt, d);
  sample.bearing += FixMul(rates.bearing, d);
}
