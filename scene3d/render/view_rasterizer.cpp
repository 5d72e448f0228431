#include "scene3d/render/view_rasterizer.h"

#include <cmath>

#include "scene3d/render/texture_images.h"

namespace {

// The values carried down the triangle's sides and across each span.
struct edge_values {
  float x, depth;
  vec3 normal;
  float u, v;
};

edge_values operator+(const edge_values& a, const edge_values& b) {
  return {a.x + b.x, a.depth + b.depth, a.normal + b.normal, a.u + b.u, a.v + b.v};
}
edge_values operator*(float k, const edge_values& a) { return {k * a.x, k * a.depth, k * a.normal, k * a.u, k * a.v}; }

struct vertex {
  float y;
  edge_values at;
};

// A side of the triangle from `start` downward; slope per unit of y.
struct edge {
  edge_values value, slope;

  void begin(const vertex& from, const vertex& to, float y) {
    const float height = from.y - to.y;
    const float k = height == 0 ? 1.0f : 1.0f / height;
    slope = k * edge_values{from.at.x - to.at.x, from.at.depth - to.at.depth, from.at.normal - to.at.normal,
                            from.at.u - to.at.u, from.at.v - to.at.v};
    value = from.at + (y - from.y) * slope;
  }
  void step() { value = value + -1.0f * slope; }
};

// The mesh (u,v) channels of the object being drawn: per UV set, the image's size, or none.
struct mesh_targets {
  int16_t count = 0;
  int16_t uv_set[map_channels];
  int32_t width[map_channels], height[map_channels];
};

int32_t texel_of_fraction(float f, int32_t size) {
  return int32_t(int64_t(std::trunc(double(f) * 65536 + 0.5)) * size);
}

struct span_target {
  view_pixel_record* row;
  int16_t scan_width;
  float depth_slope_x;
  uint8_t object;
  const mesh_targets* mesh;  // none: the plain rasteriser
};

template <bool with_uv>
void fill_span(const span_target& target, const edge_values& left, const edge_values& right) {
  float x0 = std::ceil(left.x), x1 = std::ceil(right.x);
  if (x0 < 0) x0 = 0;
  if (x1 > target.scan_width) x1 = target.scan_width;
  if (x1 <= x0) return;
  const float k = right.x == left.x ? 1.0f : 1.0f / (right.x - left.x);
  const vec3 dn = k * (right.normal - left.normal);
  const float du = k * (right.u - left.u), dv = k * (right.v - left.v);
  const float offset = x0 - left.x;
  float z = left.depth + offset * target.depth_slope_x;
  vec3 n = left.normal + offset * dn;
  float u = left.u + offset * du, v = left.v + offset * dv;
  view_pixel_record* pixel = target.row + int32_t(x0);
  for (int32_t x = int32_t(x0); x < int32_t(x1); ++x, ++pixel) {
    if (pixel->depth > z) {
      pixel->depth = z;
      pixel->object = target.object;
      pixel->mark = 0;
      pixel->reserved[0] = pixel->reserved[1] = 0;
      vec3 unit = n;
      vec3_normalize(unit);
      pixel->normal_x = int16_t(unit.x * 4096);
      pixel->normal_y = int16_t(unit.y * 4096);
      if constexpr (with_uv) {
        const mesh_targets& mesh = *target.mesh;
        for (int16_t i = 0; i < mesh.count; ++i) {
          pixel->uv[mesh.uv_set[i]][0] = texel_of_fraction(u, mesh.width[i]);
          pixel->uv[mesh.uv_set[i]][1] = texel_of_fraction(v, mesh.height[i]);
        }
      }
    }
    z += target.depth_slope_x;
    n = n + dn;
    if constexpr (with_uv) {
      u += du;
      v += dv;
    }
  }
}

template <bool with_uv>
void walk_triangle(const triangle_record& triangle, const mesh_targets* mesh) {
  scene_record* scene = current_scene();
  vertex corner[3];
  for (int i = 0; i < 3; ++i) {
    const vec3& p = triangle.position[i];
    corner[i] = {p.y, {p.x, -p.z, triangle.vertex_normal[i], triangle.uv[i][0], triangle.uv[i][1]}};
  }
  // top: largest y; bottom: smallest.
  const vertex* top = &corner[0];
  const vertex* middle = &corner[1];
  const vertex* bottom = &corner[2];
  if (middle->y > top->y) std::swap(middle, top);
  if (bottom->y > top->y) std::swap(bottom, top);
  if (bottom->y > middle->y) std::swap(bottom, middle);
  if (bottom->y == top->y) return;

  const vec3& face = triangle.face_normal;
  // Along a row the stored depth (-z) changes by nx / nz.
  const float depth_slope_x = face.z == 0 ? 1.0f : face.x / face.z;
  if (scene->scan_bottom > top->y) return;

  float y = scene->scan_top;
  int32_t row = 0;
  if (top->y < scene->scan_top) {
    y = std::floor(top->y);
    row = int32_t(scene->scan_top) - int32_t(y);
  }
  const float d = (middle->y - bottom->y) * (top->at.x - bottom->at.x) -
                  (top->y - bottom->y) * (middle->at.x - bottom->at.x);
  if (d == 0) return;
  const bool middle_left = d > 0;

  edge long_edge, short_edge;
  long_edge.begin(*top, *bottom, y);
  short_edge.begin(*top, *middle, y);
  edge& left = middle_left ? short_edge : long_edge;
  edge& right = middle_left ? long_edge : short_edge;
  span_target target{scene->view_pixels + row * scene->pixel_width, scene->scan_width, depth_slope_x,
                     triangle.object, mesh};
  const auto next_row = [&] {
    long_edge.step();
    short_edge.step();
    target.row += scene->pixel_width;
    y -= 1;
  };

  while (middle->y < y) {
    if (y <= scene->scan_bottom) return;
    fill_span<with_uv>(target, left.value, right.value);
    next_row();
  }
  if (bottom->y >= y) return;
  short_edge.begin(*middle, *bottom, y);
  const float limit = scene->scan_bottom > bottom->y ? scene->scan_bottom : bottom->y;
  while (y > limit) {
    fill_span<with_uv>(target, left.value, right.value);
    next_row();
  }
}

}  // namespace

void rasterize_triangle(const triangle_record& triangle) {
  const scene_record* scene = current_scene();
  // An object number past the table has no channels: it is drawn plain.
  if (triangle.object >= scene_object_capacity) {
    walk_triangle<false>(triangle, nullptr);
    return;
  }
  const object_record& object = scene->objects[triangle.object];
  for (int channel = 0; channel < map_channels; ++channel) {
    const int16_t slot = object.channel_slot[channel];
    if (slot < 0 || slot >= scene_texture_slots) continue;
    const texture_slot& texture = scene->texture_slots[slot];
    if (texture.projection == projection_mesh_uv && texture.image) {
      rasterize_triangle_uv(triangle);
      return;
    }
  }
  walk_triangle<false>(triangle, nullptr);
}

void rasterize_triangle_uv(const triangle_record& triangle) {
  const scene_record* scene = current_scene();
  const object_record& object = scene->objects[triangle.object];
  mesh_targets mesh;
  for (int channel = 0; channel < map_channels; ++channel) {
    const int16_t slot = object.channel_slot[channel], uv_set = object.channel_uv_set[channel];
    if (slot < 0 || slot >= scene_texture_slots || uv_set < 0 || uv_set >= map_channels) continue;
    const texture_slot& texture = scene->texture_slots[slot];
    texel_source source;
    if (texture.projection != projection_mesh_uv || !texture_texels(texture.image, source)) continue;
    mesh.uv_set[mesh.count] = uv_set;
    mesh.width[mesh.count] = source.width;
    mesh.height[mesh.count] = source.height;
    ++mesh.count;
  }
  walk_triangle<true>(triangle, &mesh);
}
