/*
 * Supplies the geometry of the interactive transforms: conversion from doubles to 16.16,
 * trigonometry through the toolbox's fixed-point routines, the outline's corners and their
 * rotation about their average, and the projective map from the unit square onto the corners.
 * solve_projective_map must run after the corners change and before map_unit_point or
 * distort_edge_midpoints, which read the coefficients it stores.
 */
#include "floaters/transforms/transform_geometry.h"

#include <cmath>

#include "toolbox/fixmath.h"

Fixed fixed_from_double(double value) {
  // Adding one half and then truncating rounds positive values to nearest but negative values
  // upward: 1.5 gives 98304, while -1.5 gives -98303.
  const double scaled = std::trunc(value * 65536.0 + 0.5);
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483647.0) return Fixed(0x7FFFFFFF);
  if (scaled <= -2147483648.0) return Fixed(INT32_MIN);
  return Fixed(scaled);
}

// FixATan2 takes x before y.
double fixed_point_atan2(double y, double x) { return FixATan2(fixed_from_double(x), fixed_from_double(y)) / 65536.0; }
// FracSin and FracCos return 2.30 fractions; shifting by 14 leaves 16.16, so results carry only 16
// fraction bits.
double fixed_point_sin(double angle) { return (FracSin(fixed_from_double(angle)) >> 14) / 65536.0; }
double fixed_point_cos(double angle) { return (FracCos(fixed_from_double(angle)) >> 14) / 65536.0; }

void init_rotation_corners(const Rect& rect, distortion_record* record) {
  // The far corners sit on the last pixel, not past it.
  const double left = rect.left, top = rect.top, right = rect.right - 1, bottom = rect.bottom - 1;
  record->corners[0] = {left, top};
  record->corners[1] = {right, top};
  record->corners[2] = {right, bottom};
  record->corners[3] = {left, bottom};
}

double_point corners_centre(const distortion_record& record) {
  double_point sum = {0, 0};
  for (const double_point& c : record.corners) {
    sum.x += c.x;
    sum.y += c.y;
  }
  return {sum.x / 4, sum.y / 4};
}

void rotate_corners(distortion_record* record, double angle, double_point centre) {
  const double sn = fixed_point_sin(angle), cs = fixed_point_cos(angle);
  for (double_point& c : record->corners) {
    const double dx = c.x - centre.x, dy = c.y - centre.y;
    c = {centre.x + dx * cs - dy * sn, centre.y + dx * sn + dy * cs};
  }
}

void solve_projective_map(distortion_record* record) {
  const double_point* q = record->corners;
  double* m = record->coefficients;
  // sx and sy vanish when q0 + q2 = q1 + q3, which makes a parallelogram; its map is affine, with
  // no perspective terms.
  const double sx = q[0].x - q[1].x + q[2].x - q[3].x, sy = q[0].y - q[1].y + q[2].y - q[3].y;
  if (sx == 0 && sy == 0) {
    m[m11] = q[1].x - q[0].x;
    m[m21] = q[2].x - q[1].x;
    m[m31] = q[0].x;
    m[m12] = q[1].y - q[0].y;
    m[m22] = q[2].y - q[1].y;
    m[m32] = q[0].y;
    m[m13] = m[m23] = 0;
  } else {
    const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x, dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y;
    const double den = dx1 * dy2 - dx2 * dy1;
    m[m13] = (sx * dy2 - sy * dx2) / den;
    m[m23] = (dx1 * sy - sx * dy1) / den;
    m[m11] = q[1].x - q[0].x + m[m13] * q[1].x;
    m[m21] = q[3].x - q[0].x + m[m23] * q[3].x;
    m[m31] = q[0].x;
    m[m12] = q[1].y - q[0].y + m[m13] * q[1].y;
    m[m22] = q[3].y - q[0].y + m[m23] * q[3].y;
    m[m32] = q[0].y;
  }
  // K is the adjoint of M, its inverse up to a factor that the projective division cancels, so no
  // determinant is taken. The width and height scaling makes K give source pixels rather than unit
  // coordinates.
  const double w = record->source_width, h = record->source_height;
  double* k = record->inverse;
  k[k11] = (m[m22] - m[m23] * m[m32]) * w;
  k[k12] = (m[m13] * m[m32] - m[m12]) * h;
  k[k13] = m[m12] * m[m23] - m[m13] * m[m22];
  k[k21] = (m[m23] * m[m31] - m[m21]) * w;
  k[k22] = (m[m11] - m[m13] * m[m31]) * h;
  k[k23] = m[m13] * m[m21] - m[m11] * m[m23];
  k[k31] = (m[m21] * m[m32] - m[m22] * m[m31]) * w;
  k[k32] = (m[m12] * m[m31] - m[m11] * m[m32]) * h;
  k[k33] = m[m11] * m[m22] - m[m12] * m[m21];
}

double_point map_unit_point(const distortion_record& record, double u, double v) {
  const double* m = record.coefficients;
  // d is the homogeneous divisor; it is 1 in the parallelogram branch.
  const double d = m[m13] * u + m[m23] * v + 1;
  return {(m[m11] * u + m[m21] * v + m[m31]) / d, (m[m12] * u + m[m22] * v + m[m32]) / d};
}

void distort_edge_midpoints(distortion_record* record) {
  // These are the unit-square midpoints in edge order 0-1, 1-2, 2-3, 3-0.
  constexpr double_point unit[4] = {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
  for (int i = 0; i < 4; ++i) record->midpoints[i] = map_unit_point(*record, unit[i].x, unit[i].y);
}

bool corner_move_accepted(const distortion_record& record, int16_t corner, Point p) {
  // The neighbours and the opposite corner wrap with & 3. The three strict cross-product tests
  // require p to lie on fixed sides of prev-next, next-opp and prev-opp, so a collinear point is
  // refused.
  const double_point& prev = record.corners[(corner + 3) & 3];
  const double_point& next = record.corners[(corner + 1) & 3];
  const double_point& opp = record.corners[(corner + 2) & 3];
  const double x = p.h, y = p.v;
  return (y - prev.y) * (next.x - prev.x) < (x - prev.x) * (next.y - prev.y) &&
         (y - next.y) * (opp.x - next.x) > (x - next.x) * (opp.y - next.y) &&
         (y - prev.y) * (opp.x - prev.x) < (x - prev.x) * (opp.y - prev.y);
}
