// The walk of dabs along one segment of a stroke: the pen's values interpolated per unit of
// length, and the dab steps whose remainder carries from one segment into the next. The stroke
// engine and each bristle of a multi-point brush walk their segments with it.
#pragma once

#include <cstdint>

#include "brush/stroke_state.h"

// The unit direction of a segment and the change of pressure, tilt and bearing per unit of its
// length. The bearing turns the short way round: from's bearing moves by a full turn when that
// is shorter.
struct segment_rates {
  Fixed ux, uy;
  Fixed pressure, tilt, bearing;
};
segment_rates rates_along_segment(stroke_sample& from, const stroke_sample& to, Fixed dx, Fixed dy, Fixed length);
// Moves the sample a distance d along the segment.
void advance_sample(stroke_sample& sample, const segment_rates& rates, Fixed d);

// Lays the dabs along a segment of the given length: place(d) lays one a distance d past the
// previous and answers the step to the next. The first dab of a walk comes a step after its
// start; what is left at the segment's end carries into the next one through distance_to_next.
template <typename Place>
void step_along_segment(Fixed length, Fixed step, uint8_t& step_initialised, Fixed& distance_to_next, Place place) {
  if (!step_initialised) {
    distance_to_next = step;
    step_initialised = 1;
  }
  Fixed remaining = length;
  while (distance_to_next <= remaining) {
    const Fixed d = distance_to_next;
    distance_to_next = place(d);
    remaining -= d;
  }
  distance_to_next -= remaining;
}
