/*
 * Closed-form solvers for equations of degree one to four with real coefficients. Each writes the
 * real parts and, for complex roots, the imaginary parts. Each returns -1 when the leading
 * coefficient is zero, and otherwise a count tied to the real roots. solve_quartic handles a zero
 * constant as root 0 plus solve_cubic. Otherwise it shifts x = y - A/4 to remove the cube term and
 * solves either a quadratic in y squared or a resolvent cubic, using complex_sqrt and
 * complex_multiply for the complex steps.
 */
#include "effects/polynomial_roots.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double sqrt3 = 1.7320508;

struct complex_value {
  double re, im;
};

complex_value times(complex_value a, complex_value b) {
  complex_value out;
  complex_multiply(a.re, a.im, b.re, b.im, &out.re, &out.im);
  return out;
}

// The roots of the reduced quartic y^4 + p y^2 + r (q = 0): a quadratic in y^2.
int16_t solve_biquadratic(double p, double r, double shift, quartic_roots* roots) {
  double z1, z2, i1 = 0, i2 = 0;
  auto set = [&](int k, double re, double im) {
    roots->re[k] = re + shift;
    roots->im[k] = im;
  };
  // Complex z1 and z2 give four complex roots, each plus or minus a complex square root; i1 and i2
  // start at 0 because the real branches never write them.
  if (solve_quadratic(1, p, r, &z1, &z2, &i1, &i2) == 0) {
    double w1r, w1i, w2r, w2i;
    complex_sqrt(z1, i1, &w1r, &w1i);
    complex_sqrt(z2, i2, &w2r, &w2i);
    set(0, w1r, w1i);
    set(1, -w1r, -w1i);
    set(2, w2r, w2i);
    set(3, -w2r, -w2i);
    return 0;
  }
  if (z1 > z2) std::swap(z1, z2);
  // With z1 <= z2, both negative give four imaginary roots, both non-negative give four real
  // roots, and mixed signs give two of each.
  if (z2 < 0) {
    set(0, 0, std::sqrt(-z1));
    set(1, 0, -std::sqrt(-z1));
    set(2, 0, std::sqrt(-z2));
    set(3, 0, -std::sqrt(-z2));
    return 0;
  }
  // y^4 - 5y^2 + 4 gives z = 1 and 4, so the roots are plus or minus 1 and 2 before the shift, and
  // 4 is returned.
  if (z1 >= 0) {
    set(0, std::sqrt(z1), 0);
    set(1, -std::sqrt(z1), 0);
    set(2, std::sqrt(z2), 0);
    set(3, -std::sqrt(z2), 0);
    return 4;
  }
  set(0, std::sqrt(z2), 0);
  set(1, -std::sqrt(z2), 0);
  set(2, 0, std::sqrt(-z1));
  set(3, 0, -std::sqrt(-z1));
  return 2;
}

// The reduced quartic with q != 0 through the roots of its resolvent cubic.
int16_t solve_through_resolvent(double p, double q, double r, double shift, quartic_roots* roots) {
  double u[3], ui[3] = {0, 0, 0};
  // Resolvent u^3 + 2p u^2 + (p^2 - 4r) u - q^2; each root y is half a signed sum of the square
  // roots of its three roots.
  const int16_t real_roots = solve_cubic(1, 2 * p, p * p - 4 * r, -q * q, &u[0], &u[1], &u[2], &ui[1], &ui[2]);
  // With one real u, u[0] is positive, since all three multiply to q squared and the conjugate
  // pair to a positive number; the roots are then half plus or minus wr, real, and -half plus or
  // minus wi times i.
  if (real_roots == 1) {
    const double s = std::sqrt(u[0]);
    double wr, wi;
    complex_sqrt(u[1], ui[1], &wr, &wi);
    const double t = (wr * wr + wi * wi) * s;
    // t is positive whenever w is nonzero, so half takes the sign opposite to q.
    const double half = t / q < 0 ? s / 2 : -s / 2;
    roots->re[0] = half + wr + shift;
    roots->re[1] = half - wr + shift;
    roots->re[2] = roots->re[3] = -half + shift;
    roots->im[0] = roots->im[1] = 0;
    roots->im[2] = wi;
    roots->im[3] = -wi;
    return 2;
  }
  // Any result other than 1 leaves ui at 0, so every u is taken as real, and a negative u gives an
  // imaginary s.
  complex_value s[3];
  for (int k = 0; k < 3; ++k) s[k] = u[k] >= 0 ? complex_value{std::sqrt(u[k]), 0} : complex_value{0, std::sqrt(-u[k])};
  const double product = times(times(s[0], s[1]), s[2]).re;
  // The signs of s1, s2 and s3 in each root.
  static constexpr int same_sign[4][3] = {{-1, 1, 1}, {-1, -1, -1}, {1, 1, -1}, {1, -1, 1}};
  static constexpr int other_sign[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
  // Every row of same_sign multiplies to -1 and every row of other_sign to 1, so the signed
  // product of the three s always has the sign opposite to q.
  const auto& signs = product / q >= 0 ? same_sign : other_sign;
  int16_t count = 0;
  for (int k = 0; k < 4; ++k) {
    roots->re[k] = (signs[k][0] * s[0].re + signs[k][1] * s[1].re + signs[k][2] * s[2].re) / 2 + shift;
    roots->im[k] = (signs[k][0] * s[0].im + signs[k][1] * s[1].im + signs[k][2] * s[2].im) / 2;
    if (roots->im[k] == 0) ++count;
  }
  // The real roots to the front.
  for (int k = 0; k < count; ++k) {
    // Each non-real slot before count takes the next real root after it, so reals at slots 1 and 3
    // end at 0 and 1.
    if (roots->im[k] == 0) continue;
    for (int m = k + 1; m < 4; ++m)
      if (roots->im[m] == 0) {
        std::swap(roots->re[k], roots->re[m]);
        std::swap(roots->im[k], roots->im[m]);
        break;
      }
  }
  return count;
}

}  // namespace

// False, with x untouched, when a is 0.
bool solve_linear(double a, double b, double* x) {
  if (a == 0) return false;
  *x = -b / a;
  return true;
}

// Returns 2 with real roots and 0 with a conjugate pair, and writes im1 and im2 only in that case:
// x^2 - 3x + 2 gives 2 and 1, and x^2 + 1 gives 0 plus or minus i.
int16_t solve_quadratic(double a, double b, double c, double* x1, double* x2, double* im1, double* im2) {
  if (a == 0) return -1;
  // A zero constant gives roots 0 and -b/a without the discriminant.
  if (c == 0) {
    *x1 = 0;
    *x2 = -b / a;
    return 2;
  }
  const double d = b * b - 4 * a * c;
  if (d >= 0) {
    const double s = std::sqrt(d);
    *x1 = (-b + s) / (2 * a);
    *x2 = (-b - s) / (2 * a);
    return 2;
  }
  const double s = std::sqrt(-d);
  *x1 = *x2 = -b / (2 * a);
  *im1 = s / (2 * a);
  *im2 = -s / (2 * a);
  return 0;
}

// Takes exp and log of the absolute value and restores the sign, so -8 gives about -2.
double cube_root(double x) {
  if (x == 0) return 0;
  const double magnitude = std::exp(std::log(std::fabs(x)) / 3);
  return x < 0 ? -magnitude : magnitude;
}

int16_t solve_cubic(double a, double b, double c, double d, double* x1, double* x2, double* x3, double* im2,
                    double* im3) {
  if (a == 0) return -1;
  // A zero constant gives root 0 plus the quadratic's roots, whose results 2 or 0 become 3 or 1.
  if (d == 0) {
    *x1 = 0;
    const int16_t result = solve_quadratic(a, b, c, x2, x3, im2, im3);
    return result < 0 ? -1 : result == 2 ? 3 : 1;
  }
  // Normalised, then shifted by -A/3 to t^3 + p t + q.
  const double A = b / a, B = c / a, C = d / a;
  const double p = B - A * A / 3;
  const double q = 2 * std::pow(A / 3, 3) - A * B / 3 + C;
  const double Q = p / 3, R = q / 2;
  const double D = Q * Q * Q + R * R;
  // A zero D means a repeated root, reported as 2.
  if (D == 0) {
    const double u = cube_root(-R);
    *x1 = 2 * u - A / 3;
    *x2 = *x3 = -u - A / 3;
    return 2;
  }
  // For x^3 - 6x^2 + 11x - 6: p = -1, q = 0, D = -1/27 and phi = pi/6, giving roots 3, 1 and 2.
  // The clamp keeps rounding error inside acos's domain.
  if (D < 0) {
    const double s = std::sqrt(-Q);
    const double phi = std::acos(std::clamp(-R / (s * -Q), -1.0, 1.0)) / 3;
    *x1 = 2 * s * std::cos(phi) - A / 3;
    *x2 = -s * std::cos(phi) - sqrt3 * s * std::sin(phi) - A / 3;
    *x3 = -s * std::cos(phi) + sqrt3 * s * std::sin(phi) - A / 3;
    return 3;
  }
  // One real root and a conjugate pair; this branch writes the imaginary parts.
  const double S = cube_root(-R + std::sqrt(D)), T = cube_root(-R - std::sqrt(D));
  *x1 = S + T - A / 3;
  *x2 = *x3 = -(S + T) / 2 - A / 3;
  *im2 = std::sqrt(3.0) * (S - T) / 2;
  *im3 = -*im2;
  return 1;
}

int16_t solve_quartic(double a, double b, double c, double d, double e, quartic_roots* roots) {
  if (a == 0) return -1;
  // Root 0 goes in slot 0 and the cubic's roots in slots 1 to 3. With three real cubic roots im[2]
  // and im[3] are zeroed, since solve_cubic leaves them unwritten in that case.
  if (e == 0) {
    roots->re[0] = roots->im[0] = roots->im[1] = 0;
    const int16_t result =
        solve_cubic(a, b, c, d, &roots->re[1], &roots->re[2], &roots->re[3], &roots->im[2], &roots->im[3]);
    if (result < 0) return -1;
    if (result != 1) roots->im[2] = roots->im[3] = 0;
    return result == 1 ? 2 : 4;
  }
  const double A = b / a, B = c / a, C = d / a, E = e / a;
  const double p = B - 3 * A * A / 8;
  const double q = A * A * A / 8 + C - A * B / 2;
  const double r = E - A * C / 4 + A * A * B / 16 - 3 * A * A * A * A / 256;
  const double shift = -A / 4;
  // A zero q leaves a quadratic in y squared.
  return q == 0 ? solve_biquadratic(p, r, shift, roots) : solve_through_resolvent(p, q, r, shift, roots);
}

void complex_sqrt(double re, double im, double* out_re, double* out_im) {
  const double m = std::sqrt(re * re + im * im);
  if (m == 0) {
    *out_re = *out_im = 0;
    return;
  }
  // Principal root from the polar form: -4 gives about 0 + 2i, and a zero modulus gives 0.
  const double theta = std::atan2(im / m, re / m);
  *out_re = std::sqrt(m) * std::cos(theta / 2);
  *out_im = std::sqrt(m) * std::sin(theta / 2);
}

// (1 + 2i)(3 + 4i) gives -5 + 10i.
void complex_multiply(double re1, double im1, double re2, double im2, double* out_re, double* out_im) {
  const double re = re1 * re2 - im1 * im2, im = re1 * im2 + im1 * re2;
  *out_re = re;
  *out_im = im;
}
