// The geometry the box blurs share: 32-bit rectangles and the half-widths of the two passes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "toolbox/types.h"

// Rectangles in 32 bits: a large radius grows them beyond the 16-bit range.
struct wide_rect {
  int32_t top, left, bottom, right;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  wide_rect grown(int32_t by) const { return {top - by, left - by, bottom + by, right + by}; }
  wide_rect within(const wide_rect& o) const {
    return {std::max(top, o.top), std::max(left, o.left), std::min(bottom, o.bottom), std::min(right, o.right)};
  }
};

// The radius's whole part and the half-widths of the two passes' boxes (a2 = 0: one pass).
struct box_halves {
  int32_t R, a1, a2;
};
inline box_halves halves_of(Fixed radius) {
  const int32_t R = std::max<int32_t>(radius >> 16, 0);
  const int32_t a1 = R >= 3 ? 71 * R / 100 : R;
  return {R, a1, R >= 3 ? a1 : 0};
}
