// Closed-form roots of real polynomials of degree one to four, in double precision, and two
// complex helpers. A solver answers the number of real roots, which come first among its
// outputs, or -1 when the leading coefficient is 0. Imaginary parts are written only for the
// roots that the solver gives as complex.
#pragma once

#include <cstdint>

// a x + b = 0; false when a is 0.
bool solve_linear(double a, double b, double* x);
// a x^2 + b x + c: 2 real roots, or 0 and the pair x1 + i im1, x2 + i im2.
int16_t solve_quadratic(double a, double b, double c, double* x1, double* x2, double* im1, double* im2);
// The real cube root, with the sign of x.
double cube_root(double x);
// a x^3 + b x^2 + c x + d: 3 (or 2 for a double root) real roots, or 1 and the pair x2, x3.
int16_t solve_cubic(double a, double b, double c, double d, double* x1, double* x2, double* x3, double* im2,
                    double* im3);
struct quartic_roots {
  double re[4];
  double im[4];
};
// a x^4 + b x^3 + c x^2 + d x + e: the count of real roots (at the front of roots).
int16_t solve_quartic(double a, double b, double c, double d, double e, quartic_roots* roots);
// The principal square root; of 0 it is 0.
void complex_sqrt(double re, double im, double* out_re, double* out_im);
void complex_multiply(double re1, double im1, double re2, double im2, double* out_re, double* out_im);
