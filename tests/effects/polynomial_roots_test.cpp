// The closed-form solvers against polynomials with known roots.
#include "effects/polynomial_roots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The tolerance for roots reached through square and cube roots.
constexpr double near = 1e-6;

// The copy is sorted so roots can be compared whatever order a solver returns them in.
std::vector<double> sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// solve_linear solves a·x + b = 0. 2x − 3 gives 1.5, and a = 0 is refused.
TEST(PolynomialRoots, LinearAndQuadratic) {
  double x = 0;
  EXPECT_FALSE(solve_linear(0, 3, &x));
  ASSERT_TRUE(solve_linear(2, -3, &x));
  EXPECT_DOUBLE_EQ(x, 1.5);

  // i1 and i2 start at 9 so the test can tell the solver wrote them. x² − 3x + 2 has roots 1 and
  // 2.
  double x1, x2, i1 = 9, i2 = 9;
  EXPECT_EQ(solve_quadratic(1, -3, 2, &x1, &x2, &i1, &i2), 2);
  EXPECT_EQ(sorted({x1, x2}), (std::vector<double>{1, 2}));
  // x² + 1 returns 0 real roots and gives the pair 0 ± 1i in the real and imaginary outputs.
  EXPECT_EQ(solve_quadratic(1, 0, 1, &x1, &x2, &i1, &i2), 0);
  EXPECT_DOUBLE_EQ(x1, 0);
  EXPECT_DOUBLE_EQ(x2, 0);
  EXPECT_DOUBLE_EQ(i1, 1);
  EXPECT_DOUBLE_EQ(i2, -1);
  // A zero leading coefficient returns −1.
  EXPECT_EQ(solve_quadratic(0, 1, 1, &x1, &x2, &i1, &i2), -1);
}

TEST(PolynomialRoots, CubicRealComplexAndDouble) {
  double x1, x2, x3, i2 = 0, i3 = 0;
  // x³ − 6x² + 11x − 6 = (x − 1)(x − 2)(x − 3), with three real roots.
  ASSERT_EQ(solve_cubic(1, -6, 11, -6, &x1, &x2, &x3, &i2, &i3), 3);
  const std::vector<double> roots = sorted({x1, x2, x3});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(roots[size_t(k)], k + 1, near);

  // x³ − 1 has the real root 1 in x1. The other two are −0.5 ± 0.8660254i, that is ±√3/2, with
  // real parts in x2 and x3.
  ASSERT_EQ(solve_cubic(1, 0, 0, -1, &x1, &x2, &x3, &i2, &i3), 1);
  EXPECT_NEAR(x1, 1, near);
  EXPECT_NEAR(x2, -0.5, near);
  EXPECT_NEAR(x3, -0.5, near);
  EXPECT_NEAR(i2, 0.8660254, near);
  EXPECT_NEAR(i3, -0.8660254, near);

  // (x - 1)^2 (x + 2): a double root.
  ASSERT_EQ(solve_cubic(1, 0, -3, 2, &x1, &x2, &x3, &i2, &i3), 2);
  // For a double root the single root comes first in x1, and the repeated root fills x2 and x3.
  EXPECT_NEAR(x1, -2, near);
  EXPECT_NEAR(x2, 1, near);
  EXPECT_NEAR(x3, 1, near);

  // d = 0: x (x^2 + 1).
  ASSERT_EQ(solve_cubic(1, 0, 1, 0, &x1, &x2, &x3, &i2, &i3), 1);
  // With d = 0 the root 0 comes out exactly, and the pair ±i follows.
  EXPECT_EQ(x1, 0);
  EXPECT_NEAR(i2, 1, near);
  EXPECT_EQ(solve_cubic(0, 1, 1, 1, &x1, &x2, &x3, &i2, &i3), -1);
  EXPECT_NEAR(cube_root(-27), -3, near);
  EXPECT_EQ(cube_root(0), 0);
}

// One quartic a·x⁴ + … + e, with the number of real roots the solver must report and those roots
// in sorted order.
struct quartic_case {
  double a, b, c, d, e;
  int16_t real_count;
  std::vector<double> real_roots;  // sorted
};

TEST(PolynomialRoots, QuarticCases) {
  const quartic_case cases[] = {
      {1, 0, -5, 0, 4, 4, {-2, -1, 1, 2}},          // biquadratic
      {1, -10, 35, -50, 24, 4, {1, 2, 3, 4}},       // through the resolvent cubic
      {1, 0, 0, 0, 1, 0, {}},                       // x^4 + 1
      {1, -2, 1, -2, 0, 2, {0, 2}},                 // e = 0: x (x - 2)(x^2 + 1)
      {1, -1, -1, -1, -2, 2, {-1, 2}},              // (x + 1)(x - 2)(x^2 + 1)
      {1, 0, -3, 0, -4, 2, {-2, 2}},                // biquadratic with an imaginary pair
  };
  for (const quartic_case& q : cases) {
    quartic_roots roots{};
    ASSERT_EQ(solve_quartic(q.a, q.b, q.c, q.d, q.e, &roots), q.real_count) << q.b << " " << q.c << " " << q.e;
    // The solver must put the real roots in the first real_count entries. They are sorted before
    // comparing, their imaginary parts must be near 0, and the rest must be nonzero.
    std::vector<double> real(roots.re, roots.re + q.real_count);
    real = sorted(real);
    for (size_t k = 0; k < real.size(); ++k) EXPECT_NEAR(real[k], q.real_roots[k], near) << q.c;
    for (int k = 0; k < q.real_count; ++k) EXPECT_NEAR(roots.im[k], 0, near);
    for (int k = q.real_count; k < 4; ++k) EXPECT_NE(roots.im[k], 0) << q.c;
  }
  quartic_roots roots{};
  // A zero leading coefficient returns −1 here as well.
  EXPECT_EQ(solve_quartic(0, 1, 1, 1, 1, &roots), -1);
}

TEST(PolynomialRoots, ComplexHelpers) {
  double re = 1, im = 1;
  // The square root of 0 comes out exactly 0 in both parts.
  complex_sqrt(0, 0, &re, &im);
  EXPECT_EQ(re, 0);
  EXPECT_EQ(im, 0);
  // The square root of −4 is 2i.
  complex_sqrt(-4, 0, &re, &im);
  EXPECT_NEAR(re, 0, near);
  EXPECT_NEAR(im, 2, near);
  // (1 + 2i)(3 + 4i) = 3 + 4i + 6i + 8i² = −5 + 10i.
  complex_multiply(1, 2, 3, 4, &re, &im);
  EXPECT_EQ(re, -5);
  EXPECT_EQ(im, 10);
}

}  // namespace
