// The triangles of the primitive shapes, generated into the current scene's triangle store and
// drawn into its view pixels as they are stored: a box, a sphere, a cylinder, a cone and a
// truncated cone. Every vertex carries a position, a unit normal and a (u,v) pair that unfolds
// the whole surface once onto one texture image; every triangle winds counter-clockwise seen
// from outside. The up axis is +z.
#pragma once

#include <cstdint>

#include "scene3d/vector_ops.h"

// The object number that every generated triangle carries; 1 at start.
extern int16_t mesh_object;

struct mesh_vertex {
  vec3 position;
  vec3 normal;
  float u, v;  // (0, 0) the texture's top left corner, (1, 1) its bottom right
};

// Edge bits of a triangle: the visible edges of the model, drawn by wireframes.
enum : uint8_t { edge_01 = 1, edge_12 = 2, edge_20 = 4 };

// Stores the triangle and, only when that succeeded, draws it into the view: 0, or the store's
// error (memFullErr when memory ran out).
int16_t add_mesh_triangle(const mesh_vertex& a, const mesh_vertex& b, const mesh_vertex& c, uint8_t edge_bits);
// The quad A, B, C, D as (A, B, C) with edges 1 and 2 and (A, C, D) with edges 2 and 4, so that
// the diagonal A-C is hidden: 0 or the first error.
int16_t add_mesh_quad(const mesh_vertex& a, const mesh_vertex& b, const mesh_vertex& c, const mesh_vertex& d);

// Each adds its shape to the current scene's store and stops at the first error, which it
// returns; what was stored before stays. k is the normal blend of the edges and rims.
int16_t build_box_mesh(double y_size, double x_size, double z_size, double k);  // 0..X, 0..Y, 0..Z
int16_t build_sphere_mesh(double diameter, double k_unused);                   // centred at 0
int16_t build_cylinder_mesh(double height, double diameter, double k);         // standing on z = 0
int16_t build_cone_mesh(double height, double base_diameter, double k);
int16_t build_frustum_mesh(double top_diameter, double bottom_diameter, double height, double k);

// floor(x + 0.5) for counts: halves go up. Values beyond the 16-bit range saturate, NaN is 0.
int16_t round_half_up(float x);

// The blends of vertex normals; each normalises n in place.
// Box corners: n - k (a + b), a and b the normals of the faces opposite the corner's two
// neighbouring faces, so n tilts toward those neighbours.
void soften_corner_normal(vec3& n, const vec3& a, const vec3& b, float k);
// Side vertices of a rim: n + m k / 2, tilted toward the cap normal m by half of k.
void tilt_rim_normal(vec3& n, const vec3& m, float k);
// Cap vertices: n - m k; the caps pass m = -radial, tilting outward by k.
void tilt_cap_normal(vec3& n, const vec3& m, float k);
