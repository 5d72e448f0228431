// The geometry of the interactive transforms (rotation, perspective distortion): the corners of
// the outline, the projective map of the unit square onto them, and the 16.16 trigonometry that
// turns them.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct cruiser;

struct double_point {
  double x, y;
};

// The state of one transform: corners 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left in
// document pixels; the edge midpoints 0-1, 1-2, 2-3, 3-0; the map M = [[m11 m12 m13] [m21 m22
// m23] [m31 m32 1]] (coefficients in that order) and its adjoint K with the first column scaled
// by the source width and the second by the source height (inverse in row order).
struct distortion_record {
  cruiser* item;
  double_point corners[4];
  double_point midpoints[4];
  double coefficients[8];
  double inverse[9];
  double source_width;
  double source_height;
};

enum : int16_t { m11, m12, m13, m21, m22, m23, m31, m32 };
enum : int16_t { k11, k12, k13, k21, k22, k23, k31, k32, k33 };

// A double in 16.16: times 65536 plus one half, truncated, held to the 32-bit range (not a
// number gives 0).
Fixed fixed_from_double(double value);

// The toolbox's 16.16 arctangent of the vector (x, y), sine and cosine (2.30 shifted to 16.16),
// reached from doubles through 16.16; results in radians.
double fixed_point_atan2(double y, double x);
double fixed_point_sin(double angle);
double fixed_point_cos(double angle);

// Corners (left, top), (right - 1, top), (right - 1, bottom - 1), (left, bottom - 1): the far
// corners on the last pixel column and row.
void init_rotation_corners(const Rect& rect, distortion_record* record);
// The average of the four corners.
double_point corners_centre(const distortion_record& record);
// Each corner turned by angle about the centre (screen y grows downward).
void rotate_corners(distortion_record* record, double angle, double_point centre);

// Coefficients and inverse from the corners (the parallelogram branch when the corners' sums
// cancel).
void solve_projective_map(distortion_record* record);
// The point of the unit square (u, v) mapped onto the quadrilateral.
double_point map_unit_point(const distortion_record& record, double u, double v);
// The midpoints from the coefficients.
void distort_edge_midpoints(distortion_record* record);
// Whether moving corner i to p keeps the quadrilateral convex (the three side tests).
bool corner_move_accepted(const distortion_record& record, int16_t corner, Point p);
