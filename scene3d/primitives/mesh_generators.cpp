#include "scene3d/primitives/mesh_generators.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene3d/scene.h"
#include "scene3d/triangle_store.h"

int16_t mesh_object = 1;

namespace {

constexpr float two_pi = 6.2831855f;
constexpr float inverse_two_pi = 0.15915494f;
constexpr float inverse_pi = 0.31830988f;
constexpr vec3 up{0, 0, 1};
constexpr vec3 down{0, 0, -1};

// One angle of a walk: the angle as accumulated in single precision, and the cosine and sine
// that place its point.
struct ring_angle {
  float angle, c, s;
};
ring_angle at_angle(float angle) { return {angle, std::cos(angle), std::sin(angle)}; }

vec3 radial(const ring_angle& a) { return {a.c, a.s, 0}; }

// The segments of a ring of this radius under the tessellation settings; the sphere's even.
int32_t segment_count(float radius, bool even) {
  const float raw = float(2 * std::numbers::pi / std::sqrt(2.0 * tessellation.chord_tolerance / radius));
  int32_t n = round_half_up(raw);
  if (n > tessellation.maximum_segments) n = tessellation.maximum_segments;
  if (n < tessellation.minimum_segments) n = tessellation.minimum_segments;
  if (even && n % 2 != 0) ++n;
  return n;
}

// Walks a closed ring of n steps of delta, calling step(from, to) until one fails. The last step
// ends at angle 0's point, so the ring closes exactly, while its angle (and so its u) is the
// accumulated one.
template <typename Step>
int16_t walk_ring(int32_t n, float delta, Step step) {
  float angle = 0;
  for (int32_t i = 0; i < n; ++i) {
    const float next = angle + delta;
    const ring_angle to = i == n - 1 ? ring_angle{next, 1, 0} : at_angle(next);
    if (const int16_t error = step(at_angle(angle), to)) return error;
    angle = next;
  }
  return noErr;
}

// The outward normal of a side that narrows by (bottom radius - top radius) over its height:
// horizontal = H / L, vertical = (rb - rt) / L with L the slant length.
struct side_slope {
  float horizontal, vertical;
};
side_slope slope_of(float bottom_radius, float top_radius, float height) {
  const float drop = bottom_radius - top_radius;
  const float length = std::sqrt(height * height + drop * drop);
  return {height / length, drop / length};
}
vec3 side_normal(const side_slope& slope, const ring_angle& a) {
  return {slope.horizontal * a.c, slope.horizontal * a.s, slope.vertical};
}

// A flat disc closing a solid of revolution, mapped at the side's scale: u radius 1/(2 pi) about
// u = 0.5, v_radius about v = v_radius (top, above the side band) or 1 - v_radius (bottom).
struct cap_disc {
  float radius, z, v_radius;
  bool top;
};

mesh_vertex cap_vertex(const cap_disc& cap, const ring_angle& a, float k) {
  const float sign = cap.top ? 1.0f : -1.0f;
  vec3 normal = cap.top ? up : down;
  tilt_cap_normal(normal, -radial(a), k);
  const float rise = cap.v_radius * (1 - a.c);
  return {{cap.radius * a.c, cap.radius * a.s, cap.z}, normal, 0.5f - sign * a.s * inverse_two_pi,
          cap.top ? rise : 1 - rise};
}

// The cap as a fan from its rim point on +x: the first and last triangles carry the rim edges
// beside that point, the inner diagonals are hidden.
int16_t add_cap(const cap_disc& cap, int32_t n, float delta, float k) {
  const mesh_vertex centre_corner = cap_vertex(cap, at_angle(0), k);
  float angle = delta;
  mesh_vertex previous = cap_vertex(cap, at_angle(angle), k);
  for (int32_t i = 1; i <= n - 2; ++i) {
    angle += delta;
    const mesh_vertex next = cap_vertex(cap, at_angle(angle), k);
    const uint8_t first = cap.top ? edge_01 | edge_12 : edge_12 | edge_20;
    const uint8_t last = cap.top ? edge_12 | edge_20 : edge_01 | edge_12;
    const uint8_t edges = i == 1 ? first : i == n - 2 ? last : uint8_t(edge_12);
    const int16_t error = cap.top ? add_mesh_triangle(centre_corner, previous, next, edges)
                                  : add_mesh_triangle(centre_corner, next, previous, edges);
    if (error) return error;
    previous = next;
  }
  return noErr;
}

// Box layout: texture coordinates by name, filled from the box's sizes.
enum : uint8_t { u_zero, u_first, u_half, u_second, u_one };
enum : uint8_t { v_zero, v_first, v_second, v_one };
enum : uint8_t { at_x = 1, at_y = 2, at_z = 4 };  // corner bits: the coordinate is the size, not 0

struct box_face {
  uint8_t axis;  // 0 x, 1 y, 2 z
  int8_t sign;
  uint8_t corner[4];
  uint8_t u[4], v[4];
};

// The four sides fill the band v_first..v_second around the box (the perimeter maps to u 0..1);
// the top lies above the -y side, the bottom below it.
constexpr box_face box_faces[6] = {
    {0, 1, {at_x | at_y, at_x | at_y | at_z, at_x | at_z, at_x},
     {u_second, u_second, u_half, u_half}, {v_second, v_first, v_first, v_second}},
    {0, -1, {0, at_z, at_y | at_z, at_y}, {u_first, u_first, u_zero, u_zero}, {v_second, v_first, v_first, v_second}},
    {1, 1, {at_y, at_y | at_z, at_x | at_y | at_z, at_x | at_y},
     {u_one, u_one, u_second, u_second}, {v_second, v_first, v_first, v_second}},
    {1, -1, {at_x, at_x | at_z, at_z, 0}, {u_half, u_half, u_first, u_first}, {v_second, v_first, v_first, v_second}},
    {2, 1, {at_x | at_z, at_x | at_y | at_z, at_y | at_z, at_z},
     {u_half, u_half, u_first, u_first}, {v_first, v_zero, v_zero, v_first}},
    {2, -1, {at_x | at_y, at_x, 0, at_y}, {u_half, u_half, u_first, u_first}, {v_one, v_second, v_second, v_one}},
};

vec3 axis_vector(int axis, float length) {
  vec3 v{0, 0, 0};
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = length;
  return v;
}

}  // namespace

int16_t add_mesh_triangle(const mesh_vertex& a, const mesh_vertex& b, const mesh_vertex& c, uint8_t edge_bits) {
  triangle_record triangle{};
  triangle.object = uint8_t(mesh_object);
  triangle.edge_bits = edge_bits;
  const mesh_vertex* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    triangle.position[k] = corners[k]->position;
    triangle.vertex_normal[k] = corners[k]->normal;
    triangle.uv[k][0] = corners[k]->u;
    triangle.uv[k][1] = corners[k]->v;
  }
  if (const int16_t error = add_triangle(triangle)) return error;
  project_and_rasterize_triangle(triangle);  // the stored copy stays in world coordinates
  return noErr;
}

int16_t add_mesh_quad(const mesh_vertex& a, const mesh_vertex& b, const mesh_vertex& c, const mesh_vertex& d) {
  if (const int16_t error = add_mesh_triangle(a, b, c, edge_01 | edge_12)) return error;
  return add_mesh_triangle(a, c, d, edge_12 | edge_20);
}

int16_t build_box_mesh(double y_size, double x_size, double z_size, double k) {
  const float size[3] = {float(x_size), float(y_size), float(z_size)};
  const float blend = float(k);
  const float u1 = size[1] / (2 * (size[0] + size[1]));
  const float v1 = size[1] / (2 * size[1] + size[2]);
  const float u_at[] = {0, u1, 0.5f, u1 + 0.5f, 1};
  const float v_at[] = {0, v1, 1 - v1, 1};
  for (const box_face& face : box_faces) {
    mesh_vertex corners[4];
    for (int c = 0; c < 4; ++c) {
      const uint8_t bits = face.corner[c];
      const bool far[3] = {(bits & at_x) != 0, (bits & at_y) != 0, (bits & at_z) != 0};
      // The faces opposite the corner's two neighbouring faces, across the other two axes.
      const int other1 = (face.axis + 1) % 3, other2 = (face.axis + 2) % 3;
      vec3 normal = axis_vector(face.axis, face.sign);
      soften_corner_normal(normal, axis_vector(other1, far[other1] ? -1.0f : 1.0f),
                           axis_vector(other2, far[other2] ? -1.0f : 1.0f), blend);
      corners[c] = {{far[0] ? size[0] : 0, far[1] ? size[1] : 0, far[2] ? size[2] : 0}, normal, u_at[face.u[c]],
                    v_at[face.v[c]]};
    }
    if (const int16_t error = add_mesh_quad(corners[0], corners[1], corners[2], corners[3])) return error;
  }
  return noErr;
}

int16_t build_frustum_mesh(double top_diameter, double bottom_diameter, double height, double k) {
  const float top_d = float(top_diameter), bottom_d = float(bottom_diameter), h = float(height);
  const float blend = float(k);
  const float top_r = top_d / 2, bottom_r = bottom_d / 2;
  const int32_t n = segment_count(std::max(top_r, bottom_r), false);
  const float delta = two_pi / float(n);
  // Top disc, side band and bottom disc stacked in v, each by its share of Dt + H + Db.
  const float total = bottom_d + top_d + h;
  const float v_top = top_d / total, v_bottom = (top_d + h) / total;
  const side_slope slope = slope_of(bottom_r, top_r, h);

  const auto side_vertex = [&](const ring_angle& a, bool top_ring) {
    const float r = top_ring ? top_r : bottom_r;
    vec3 normal = side_normal(slope, a);
    tilt_rim_normal(normal, top_ring ? up : down, blend);
    return mesh_vertex{{r * a.c, r * a.s, top_ring ? h : 0}, normal, a.angle * inverse_two_pi,
                       top_ring ? v_top : v_bottom};
  };
  const int16_t error = walk_ring(n, delta, [&](const ring_angle& from, const ring_angle& to) {
    return add_mesh_quad(side_vertex(from, false), side_vertex(to, false), side_vertex(to, true),
                         side_vertex(from, true));
  });
  if (error) return error;
  if (const int16_t cap_error = add_cap({top_r, h, v_top / 2, true}, n, delta, blend)) return cap_error;
  return add_cap({bottom_r, 0, (1 - v_bottom) / 2, false}, n, delta, blend);
}

// The cylinder is the truncated cone with equal diameters: its side normals are radial.
int16_t build_cylinder_mesh(double height, double diameter, double k) {
  return build_frustum_mesh(diameter, diameter, height, k);
}

int16_t build_cone_mesh(double height, double base_diameter, double k) {
  const float h = float(height), d = float(base_diameter);
  const float r = d / 2;
  const int32_t n = segment_count(r, false);
  const float delta = two_pi / float(n);
  const float v_side = h / (d + h);  // the side band 0..v_side, apex at 0, base ring at v_side
  const side_slope slope = slope_of(r, 0, h);

  // The side normals are exact; each side triangle has its own apex with the middle angle's normal.
  const auto base_vertex = [&](const ring_angle& a) {
    return mesh_vertex{{r * a.c, r * a.s, 0}, side_normal(slope, a), a.angle * inverse_two_pi, v_side};
  };
  const int16_t error = walk_ring(n, delta, [&](const ring_angle& from, const ring_angle& to) {
    const ring_angle middle = at_angle(from.angle + delta / 2);
    const mesh_vertex apex{{0, 0, h}, side_normal(slope, middle), middle.angle * inverse_two_pi, 0};
    return add_mesh_triangle(base_vertex(from), base_vertex(to), apex, edge_01 | edge_12 | edge_20);
  });
  if (error) return error;
  return add_cap({r, 0, (1 - v_side) / 2, false}, n, delta, float(k));
}

int16_t build_sphere_mesh(double diameter, double /*k_unused: the normals are exact*/) {
  const float r = float(diameter) / 2;
  const int32_t n = segment_count(r, true);
  const int32_t bands = n / 2;
  const float delta = two_pi / float(n);

  float polar = 0;
  for (int32_t j = 0; j < bands; ++j) {
    const float next = polar + delta;
    const ring_angle upper = at_angle(polar);
    const ring_angle lower = j == bands - 1 ? ring_angle{next, -1, 0} : at_angle(next);  // the pole exactly
    const auto point = [&](const ring_angle& azimuth, const ring_angle& phi) {
      const vec3 normal{phi.s * azimuth.c, phi.s * azimuth.s, phi.c};
      return mesh_vertex{r * normal, normal, azimuth.angle * inverse_two_pi, phi.angle * inverse_pi};
    };
    const int16_t error = walk_ring(n, delta, [&](const ring_angle& a0, const ring_angle& a1) {
      constexpr uint8_t all_edges = edge_01 | edge_12 | edge_20;
      if (j == 0) return add_mesh_triangle(point(a0, upper), point(a0, lower), point(a1, lower), all_edges);
      if (j == bands - 1) return add_mesh_triangle(point(a0, upper), point(a0, lower), point(a1, upper), all_edges);
      return add_mesh_quad(point(a0, upper), point(a0, lower), point(a1, lower), point(a1, upper));
    });
    if (error) return error;
    polar = next;
  }
  return noErr;
}

int16_t round_half_up(float x) {
  const float y = x + 0.5f;
  if (std::isnan(y)) return 0;
  if (y >= 32767.0f) return INT16_MAX;
  if (y <= -32768.0f) return INT16_MIN;
  int32_t t = int32_t(y);
  if (float(t) > y) --t;
  return int16_t(t);
}

void soften_corner_normal(vec3& n, const vec3& a, const vec3& b, float k) {
  n = n - k * (a + b);
  vec3_normalize(n);
}

void tilt_rim_normal(vec3& n, const vec3& m, float k) {
  n = n + (k / 2) * m;
  vec3_normalize(n);
}

void tilt_cap_normal(vec3& n, const vec3& m, float k) {
  n = n - k * m;
  vec3_normalize(n);
}
