#include "scene3d/vector_ops.h"

#include <cmath>

float vec3_dot(const vec3& a, const vec3& b) {
  return float(double(a.z) * b.z + double(a.y) * b.y + double(a.x) * b.x);
}

vec3 vec3_cross(const vec3& a, const vec3& b) {
  return {float(double(a.y) * b.z - double(b.y) * a.z), float(double(a.z) * b.x - double(a.x) * b.z),
          float(double(b.y) * a.x - double(a.y) * b.x)};
}

float vec3_length(const vec3& v) {
  return float(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
}

float vec3_normalize(vec3& v) {
  float length = vec3_length(v);
  if (length > 0) {
    v.x = float(double(v.x) / length);
    v.y = float(double(v.y) / length);
    v.z = float(double(v.z) / length);
  }
  return length;
}

int32_t round_double(double x) {
  auto n = int32_t(x);  // toward zero
  if (n < x - 0.5) return n + 1;
  if (n > x + 0.5) return n - 1;
  return n;
}
