// 4 x 4 matrices of the 3D plug-in interface: sixteen floats in row order (row r, column c at
// 4r + c); a point is the column (x, y, z, 1), so the translation sits in elements 3, 7 and 11.
// Nothing in the program uses them yet; they are kept beside the suite that defines them.
#pragma once

using matrix_4x4 = float[16];

float* matrix_transform_point(float point[3], const matrix_4x4 m);
float* matrix_transform_vector(float vector[3], const matrix_4x4 m);  // without the translation
float* matrix_multiply(const matrix_4x4 a, const matrix_4x4 b, matrix_4x4 out);
void matrix_identity(matrix_4x4 out);
void matrix_copy(const matrix_4x4 from, matrix_4x4 to);
float* matrix_scale(float sx, float sy, float sz, matrix_4x4 out);
float* matrix_translate(float tx, float ty, float tz, matrix_4x4 out);
float* matrix_look_at(float eye_x, float eye_y, float eye_z, float target_x, float target_y, float target_z,
                      float up_x, float up_y, float up_z, matrix_4x4 out);
// Whatever values they are given, these make the identity.
void matrix_reset_2(float, float, matrix_4x4 out);
void matrix_reset_4(float, float, float, float, matrix_4x4 out);
void matrix_reset_5(float, float, float, float, float, matrix_4x4 out);
void matrix_reset_7(float, float, float, float, float, float, float, matrix_4x4 out);
