// The formulas of Geometric Distort: for every destination point of the target (x, y in 0 to 1)
// the point whose colour it takes. The target spans -1 to 1 around its centre; the pinch, punch
// and twirl fade out by 1 - 3d^2 + 2d^3 toward the inscribed circle and leave what lies beyond.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

enum distortion_mode : int16_t { distort_sphere = 0, distort_pinch, distort_punch, distort_twirl, distort_wave };
constexpr int16_t distortion_mode_count = 5;

struct distortion_settings {
  double p;  // sphere: the norm's power; wave: the amplitude
  double q;  // 1 / p, or 0 when p is 0
  double a;  // the amount
  int16_t mode;
};
extern distortion_settings distortion;  // kept for the run: sphere, p = a = 2

// The source point of (x, y) through the formula of the current settings.
void distort_map(double x, double y, double* sx, double* sy);

// The sliders' ranges by mode (16.16), and the values choosing the mode sets.
struct distortion_ranges {
  Fixed p_minimum, p_maximum, a_minimum, a_maximum;
  double p_start, a_start;
};
const distortion_ranges& ranges_of_mode(int16_t mode);

// p taken from the dialog: q follows.
void set_distortion_power(double p);
