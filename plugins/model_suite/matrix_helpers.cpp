/*
 * Matrix arithmetic and builders for sixteen-float 4 x 4 matrices in row order, with a point taken
 * as the column (x, y, z, 1). A single shared transform does the homogeneous multiply for both
 * points and vectors, and the builders each start from the identity and overwrite a few elements.
 * Every builder writes into a caller's out array; most also return it so calls can be chained.
 */
#include "plugins/model_suite/matrix_helpers.h"

#include <algorithm>

#include "scene3d/vector_ops.h"

namespace {

// m applied to (x, y, z, w_in): the first three rows divided by the fourth.
void transform(float v[3], const matrix_4x4 m, float w_in) {
  const float x = v[0], y = v[1], z = v[2];
  // The divisor comes from the fourth row with the input's w fixed at 1, so for a plain affine
  // matrix (bottom row 0 0 0 1) it is 1 and the division leaves the result unchanged.
  const float w = m[12] * x + m[13] * y + m[14] * z + m[15];
  v[0] = (m[0] * x + m[1] * y + m[2] * z + m[3] * w_in) / w;
  v[1] = (m[4] * x + m[5] * y + m[6] * z + m[7] * w_in) / w;
  v[2] = (m[8] * x + m[9] * y + m[10] * z + m[11] * w_in) / w;
}

}  // namespace

float* matrix_transform_point(float point[3], const matrix_4x4 m) {
  // A w of 1 brings in the translation column; e.g. translate (1, 2, 3) moves (0, 0, 0) to (1, 2,
  // 3).
  transform(point, m, 1.0f);
  return point;
}

float* matrix_transform_vector(float vector[3], const matrix_4x4 m) {
  // A w of 0 drops the translation column, so the same translate leaves a vector (1, 0, 0) as it
  // is.
  transform(vector, m, 0.0f);
  return vector;
}

float* matrix_multiply(const matrix_4x4 a, const matrix_4x4 b, matrix_4x4 out) {
  // The product is built in a local buffer and copied out last, so out may be the same array as a
  // or b.
  float product[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      // Row r of a against column c of b: element 4r + k of a times element 4k + c of b.
      for (int k = 0; k < 4; ++k) sum += a[4 * r + k] * b[4 * k + c];
      product[4 * r + c] = sum;
    }
  std::copy_n(product, 16, out);
  return out;
}

void matrix_identity(matrix_4x4 out) {
  std::fill_n(out, 16, 0.0f);
  out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void matrix_copy(const matrix_4x4 from, matrix_4x4 to) { std::copy_n(from, 16, to); }

float* matrix_scale(float sx, float sy, float sz, matrix_4x4 out) {
  matrix_identity(out);
  out[0] = sx;
  out[5] = sy;
  out[10] = sz;
  return out;
}

float* matrix_translate(float tx, float ty, float tz, matrix_4x4 out) {
  matrix_identity(out);
  // Translation goes in the last column (elements 3, 7, 11), matching the column-point convention.
  out[3] = tx;
  out[7] = ty;
  out[11] = tz;
  return out;
}

float* matrix_look_at(float eye_x, float eye_y, float eye_z, float target_x, float target_y, float target_z,
                      float up_x, float up_y, float up_z, matrix_4x4 out) {
  vec3 u{up_x, up_y, up_z};
  vec3 f{eye_x - target_x, eye_y - target_y, eye_z - target_z};
  vec3_normalize(u);
  vec3_normalize(f);
  const vec3 r = vec3_cross(u, f);
  // The first three columns hold the right, up and forward axes, and the last column holds the
  // negated eye position.
  const float rows[16] = {r.x, u.x, f.x, -eye_x, r.y, u.y, f.y, -eye_y, r.z, u.z, f.z, -eye_z, 0, 0, 0, 1};
  std::copy_n(rows, 16, out);
  return out;
}

// The arguments are ignored; each of these only writes the identity.
void matrix_reset_2(float, float, matrix_4x4 out) { matrix_identity(out); }
void matrix_reset_4(float, float, float, float, matrix_4x4 out) { matrix_identity(out); }
void matrix_reset_5(float, float, float, float, float, matrix_4x4 out) { matrix_identity(out); }
void matrix_reset_7(float, float, float, float, float, float, float, matrix_4x4 out) { matrix_identity(out); }
