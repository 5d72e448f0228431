// Float 3-vector operations shared by the camera, the triangle store, the renderer and the mesh code.
#pragma once

#include <cmath>
#include <cstdint>

struct vec3 {
  float x, y, z;
};

// Sums and products are formed in double precision and rounded to float once, when stored.
inline float vec3_dot(const vec3& a, const vec3& b) {  // a.z b.z + a.y b.y + a.x b.x
  return float(double(a.z) * b.z + double(a.y) * b.y + double(a.x) * b.x);
}
vec3 vec3_cross(const vec3& a, const vec3& b);   // the usual a x b
// Inline: the rasteriser normalises a normal for every pixel it fills.
inline float vec3_length(const vec3& v) {
  return float(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
}
// Divides v by its length when the length is above 0 and answers the length (0: no direction).
inline float vec3_normalize(vec3& v) {
  const float length = vec3_length(v);
  if (length > 0) {
    v.x = float(double(v.x) / length);
    v.y = float(double(v.y) / length);
    v.z = float(double(v.z) / length);
  }
  return length;
}

// The nearest integer; halves go toward zero (2.5 -> 2, -2.5 -> -2).
int32_t round_double(double x);

// Component-wise helpers for the scene code.
constexpr vec3 operator+(const vec3& a, const vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr vec3 operator-(const vec3& a, const vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr vec3 operator-(const vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr vec3 operator*(float k, const vec3& a) { return {k * a.x, k * a.y, k * a.z}; }
