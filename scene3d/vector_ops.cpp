/*
 * Cross product and rounding, both worked in double precision.
 */
#include "scene3d/vector_ops.h"

vec3 vec3_cross(const vec3& a, const vec3& b) {
  return {float(double(a.y) * b.z - double(b.y) * a.z), float(double(a.z) * b.x - double(a.x) * b.z),
          float(double(b.y) * a.x - double(a.y) * b.x)};
}

int32_t round_double(double x) {
  auto n = int32_t(x);  // toward zero
  // For example, 2.7 truncates to 2, which is below 2.2, so the result is 3.
  if (n < x - 0.5) return n + 1;
  if (n > x + 0.5) return n - 1;
  return n;
}
