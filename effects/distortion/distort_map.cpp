/*
 * Maps each destination point of a unit square to the source point whose colour it takes, using
 * the shared distortion settings. It works in -1 .. 1 coordinates around the centre and converts
 * back at the end; per-mode slider ranges and start values sit in a table indexed by the clamped
 * mode.
 */
#include "effects/distortion/distort_map.h"

#include <algorithm>
#include <cmath>

distortion_settings distortion = {2.0, 0.5, 2.0, distort_sphere};

namespace {

constexpr Fixed one = 65536;
// Per mode: p and a limits in 16.16, then the start values; only the sphere starts away from zero.
constexpr distortion_ranges mode_ranges[distortion_mode_count] = {
    {one / 256, 16 * one, 0, 3 * one, 2.0, 2.0},  // sphere
    {0, one, 0, one, 0, 0},                       // pinch
    {0, one, 0, one, 0, 0},                       // punch
    {-10 * one, 10 * one, -10 * one, 10 * one, 0, 0},  // twirl
    {0, one, 0, one, 0, 0},                       // wave
};

// Smooth fade from 1 at d = 0 to 0 at d = 1 with zero slope at both ends: d = 0.5 gives 1 - 0.75 +
// 0.25 = 0.5.
double falloff(double d, double d2) { return 1 - 3 * d2 + 2 * d2 * d; }

}  // namespace

const distortion_ranges& ranges_of_mode(int16_t mode) {
  return mode_ranges[std::clamp<int16_t>(mode, 0, distortion_mode_count - 1)];
}

void set_distortion_power(double p) {
  distortion.p = p;
  distortion.q = p == 0 ? 0 : 1 / p;
}

void distort_map(double x, double y, double* sx, double* sy) {
  double X = 2 * x - 1, Y = 2 * y - 1;
  const double d2 = X * X + Y * Y, d = std::sqrt(d2);
  const distortion_settings& s = distortion;
  switch (s.mode) {
    case distort_sphere: {
      // With p = 2 the norm is the Euclidean d; other powers use the p-norm through q.
      double r = s.p == 2.0 ? d : std::pow(std::pow(std::fabs(X), s.p) + std::pow(std::fabs(Y), s.p), s.q);
      if (r != 0) {
        X /= r;
        Y /= r;
      }
      // After normalising the direction, the radius is clamped into asin's domain and remapped by
      // sin(a asin r).
      r = std::clamp(r, -1.0, 1.0);
      const double scale = std::sin(s.a * std::asin(r));
      X *= scale;
      Y *= scale;
      break;
    }
    case distort_pinch:
    case distort_punch:
      if (d2 < 1) {
        // Inside the circle pinch shrinks the point by falloff x a and punch enlarges it.
        const double scale = s.mode == distort_pinch ? 1 - falloff(d, d2) * s.a : 1 + falloff(d, d2) * s.a;
        X *= scale;
        Y *= scale;
      }
      break;
    case distort_twirl:
      if (d2 < 1) {
        // Twirl turns the point by falloff x a radians, most at the centre.
        const double theta = falloff(d, d2) * s.a, c = std::cos(theta), n = std::sin(theta);
        const double turned_x = c * X - n * Y;
        Y = n * X + c * Y;
        X = turned_x;
      }
      break;
    case distort_wave: {
      // Wave moves Y by w and X by -w / 2, a cosine of the distance with amplitude p + 0.1.
      const double w = (s.p + 0.1) * std::cos((s.a * 50 + 3.1416) * d);
      Y += w;
      X -= w / 2;
      break;
    }
    default:
      break;
  }
  *sx = (X + 1) / 2;
  *sy = (Y + 1) / 2;
}
