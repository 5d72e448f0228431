/*
 * Turns world points into texel coordinates for a texture slot's projection and stores them as
 * 16.16 fixed point in the view pixels. project_uv expresses the point in the slot's axes (a, b,
 * w) relative to its origin, then maps it by cylinder, sphere, plane or box. project_view_pixel_uv
 * first rebuilds a pixel's surface point from the camera and the stored depth. fill_projected_uvs
 * first finds the objects with a usable channel, then projects every pixel they cover in bands of
 * rows.
 */
#include "scene3d/render/texture_projection.h"

#include <algorithm>
#include <cmath>

#include "scene3d/render/render_threads.h"

namespace {

constexpr float pi = 3.14159265358979323846f;
constexpr int32_t projection_band_rows = 16;

// The cross of six faces: the dominating component of (a, b, w) picks the face; ties go to b
// over a and w, and to w over a.
void project_box(const texture_slot& slot, float a, float b, float w, float& u, float& v) {
  const float s0 = slot.box_sizes[0], s1 = slot.box_sizes[1], s2 = slot.box_sizes[2];
  const float aa = std::fabs(a), ab = std::fabs(b), aw = std::fabs(w);
  // a wins only when strictly larger than both others, so (1, 1, 0.5) picks b and (0, 1, 1) also
  // picks b.
  const float dominant = aa > ab && aa > aw ? aa : ab >= aw ? ab : aw;
  if (dominant == 0) {
    u = slot.u_shift;
    v = slot.v_shift;
    return;
  }
  // k scales the point onto the unit cube, so each face coordinate (1 ± k·x)/2 lies in [0, 1]
  // before the face size scales it. Example: a=2, b=1, w=0 gives k=0.5, u = s0 + s1 + 0.75·s1 and
  // v = s1 + s2/2.
  const float k = 1 / dominant;
  const float middle_v = s1 + s2 * (1 - k * w) / 2;  // the band of faces 0 to 3
  if (aa > ab && aa > aw) {
    u = a < 0 ? s1 * (1 - k * b) / 2 : s0 + s1 + s1 * (1 + k * b) / 2;
    v = middle_v;
  } else if (ab >= aw) {
    u = b > 0 ? s0 + 2 * s1 + s0 * (1 - k * a) / 2 : s1 + s0 * (1 + k * a) / 2;
    v = middle_v;
  } else {
    u = s1 + s0 * (1 + k * a) / 2;
    v = w > 0 ? s1 * (1 - k * b) / 2 : s1 + s2 + s1 * (1 + k * b) / 2;
  }
  u += slot.u_shift;
  v += slot.v_shift;
}

// Scales to 16.16 in double and adds a half before truncating, so 1.5 becomes 98304.
int32_t to_fixed(float x) { return int32_t(std::trunc(double(x) * 65536 + 0.5)); }

}  // namespace

bool project_uv(const texture_slot& slot, const vec3& point, float& u, float& v) {
  const vec3 d = point - slot.origin;
  const float a = vec3_dot(slot.axis_u, d), b = vec3_dot(slot.axis_v, d), w = vec3_dot(slot.axis_w, d);
  switch (slot.projection) {
    case projection_cylindrical:
      // atan2 lies in [-pi, pi], so after adding pi the angle runs over [0, 2pi] before u_scale
      // applies.
      u = (std::atan2(b, a) + pi) * slot.u_scale + slot.u_shift;
      v = w + slot.v_shift;
      return true;
    case projection_spherical: {
      u = (std::atan2(b, a) + pi) * slot.u_scale + slot.u_shift;
      const float r = std::sqrt(a * a + b * b + w * w);
      const float polar = r > 0 ? std::asin(w / r) : 0;  // the origin itself: the equator
      // polar lies in [-pi/2, pi/2], so v runs from 0 at the +w pole to pi·v_scale at the -w pole.
      v = (pi / 2 - polar) * slot.v_scale + slot.v_shift;
      return true;
    }
    case projection_planar:
      u = a + slot.u_shift;
      v = b + slot.v_shift;
      return true;
    case projection_box:
      project_box(slot, a, b, w, u, v);
      return true;
    default:
      // Mesh (u,v) slots, and any other projection value, leave u and v unwritten.
      return false;
  }
}

bool project_view_pixel_uv(const scene_record& scene, int32_t row, int32_t column, const view_pixel_record& pixel,
                           const texture_slot& slot, int32_t uv[2]) {
  const camera_record& camera = scene.camera;
  // The stored depth runs along view_dir from the eye's plane.
  const vec3 point = camera.pixel_origin + float(row) * camera.row_step + float(column) * camera.column_step +
                     pixel.depth * camera.view_dir;
  float u, v;
  if (!project_uv(slot, point, u, v)) return false;
  uv[0] = to_fixed(u);
  uv[1] = to_fixed(v);
  return true;
}

void fill_projected_uvs() {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels) return;
  // Objects none of whose channels can take projected coordinates are passed over at once.
  bool projects[scene_object_capacity] = {};
  // Object 0 is never tested, because a pixel with object 0 shows no object.
  for (int32_t o = 1; o < scene_object_capacity; ++o)
    for (int channel = 0; channel < map_channels; ++channel) {
      const int16_t uv_set = scene->objects[o].channel_uv_set[channel], slot = scene->objects[o].channel_slot[channel];
      if (uv_set >= 0 && uv_set < map_channels && slot >= 0 && slot < scene_texture_slots &&
          scene->texture_slots[slot].image)
        projects[o] = true;
    }
  // No object has a channel with an image, so no pixel can change.
  if (std::none_of(projects, projects + scene_object_capacity, [](bool p) { return p; })) return;
  // Each call covers only rows first to end, and each row's pixels are written by that call alone.
  run_row_bands(scene->pixel_height, projection_band_rows, [scene, &projects](int32_t first, int32_t end) {
    view_pixel_record* pixel = scene->view_pixels + first * scene->pixel_width;
    for (int32_t r = first; r < end; ++r) {
      for (int32_t col = 0; col < scene->pixel_width; ++col, ++pixel) {
        if (pixel->object == 0 || pixel->object >= scene_object_capacity || !projects[pixel->object]) continue;
        const object_record& object = scene->objects[pixel->object];
        for (int channel = 0; channel < map_channels; ++channel) {
          const int16_t uv_set = object.channel_uv_set[channel], slot = object.channel_slot[channel];
          if (uv_set < 0 || uv_set >= map_channels || slot < 0 || slot >= scene_texture_slots) continue;
          const texture_slot& texture = scene->texture_slots[slot];
          // The false result for mesh (u,v) slots is ignored, leaving those uv pairs to the
          // rasteriser.
          if (texture.image) project_view_pixel_uv(*scene, r, col, *pixel, texture, pixel->uv[uv_set]);
        }
      }
    }
  });
}
