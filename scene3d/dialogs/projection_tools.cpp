/*
 * Changes a texture slot's projection from points in the rendered view. grip_view_pixel records,
 * for a view pixel, the object, the slot and the uv that pixel carries on the channel.
 * move_texture_to, scale_texture and face_texture_to then take later pixels and change the slot so
 * that the gripped texel follows the pointer. All of them read current_scene() and its view pixel
 * array, stored row by row at pixel_width per row. With linked placements on, each change is also
 * written to the object's other image-bearing slots.
 */
#include "scene3d/dialogs/projection_tools.h"

#include <cmath>

#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/render/texture_projection.h"
#include "scene3d/scene.h"

namespace {

// Converts the integer uv values to float shifts: a difference of 32768 moves a shift by 0.5.
constexpr float fixed_one = 65536.0f;

// The view pixel at (row, column) when it shows the grip's slot through the channel, with its
// UV set; none otherwise.
view_pixel_record* pixel_of_slot(const projection_grip& grip, int16_t row, int16_t column, int16_t* uv_set) {
  scene_record* scene = current_scene();
  if (!scene->view_pixels || row < 0 || row >= scene->pixel_height || column < 0 || column >= scene->pixel_width)
    return nullptr;
  view_pixel_record* pixel = scene->view_pixels + row * scene->pixel_width + column;
  if (pixel->object == 0 || pixel->object >= scene_object_capacity) return nullptr;
  const object_record& object = scene->objects[pixel->object];
  *uv_set = object.channel_uv_set[grip.channel];
  // The test compares the slot, not the object, so a step can land on another object that uses the
  // same slot on this channel.
  if (object.channel_slot[grip.channel] != grip.slot || *uv_set < 0 || *uv_set >= map_channels) return nullptr;
  return pixel;
}

// With linked placements: visit(channel, slot) for every other channel of the gripped object
// whose own slot holds an image.
template <typename Visit>
void for_each_linked_slot(const projection_grip& grip, Visit visit) {
  if (!model_preferences.linked_placements) return;
  scene_record* scene = current_scene();
  const object_record& object = scene->objects[grip.object];
  for (int16_t channel = 0; channel < map_channels; ++channel) {
    const int16_t slot = object.channel_slot[channel];
    // Skipped: the gripped channel, channels with no slot, channels on the gripped slot itself
    // (already changed) and slots without an image.
    if (channel != grip.channel && slot >= 0 && slot != grip.slot && scene->texture_slots[slot].image)
      visit(channel, scene->texture_slots[slot]);
  }
}

// The projection's sixteen floats, origin to v_shift, into the linked slots.
void link_projection(const projection_grip& grip) {
  const texture_slot& placed = current_scene()->texture_slots[grip.slot];
  for_each_linked_slot(grip, [&placed](int16_t, texture_slot& linked) {
    linked.origin = placed.origin;
    linked.axis_u = placed.axis_u, linked.axis_v = placed.axis_v, linked.axis_w = placed.axis_w;
    linked.u_scale = placed.u_scale, linked.v_scale = placed.v_scale;
    linked.u_shift = placed.u_shift, linked.v_shift = placed.v_shift;
  });
}

// Shifts the slot so that the surface point of view pixel (row, column) projects to the gripped
// texel again.
void recentre(const projection_grip& grip, int16_t row, int16_t column) {
  scene_record* scene = current_scene();
  texture_slot& slot = scene->texture_slots[grip.slot];
  const view_pixel_record& pixel = scene->view_pixels[row * scene->pixel_width + column];
  int32_t uv[2];
  // Projects the pixel again with the changed slot and moves the shifts by the drift. A new u of
  // 0x18000 against ua 0x10000 lowers u_shift by 0.5. When projection fails, the slot keeps its
  // change without being recentred.
  if (!project_view_pixel_uv(*scene, row, column, pixel, slot, uv)) return;
  slot.u_shift -= (uv[0] - grip.ua) / fixed_one;
  slot.v_shift -= (uv[1] - grip.va) / fixed_one;
}

void scale_axes(texture_slot& slot, float factor) {
  slot.axis_u = factor * slot.axis_u;
  slot.axis_v = factor * slot.axis_v;
  slot.axis_w = factor * slot.axis_w;
}

}  // namespace

uint8_t projection_tools_for(uint16_t projection) {
  constexpr uint8_t all = (1 << projection_tool_count) - 1;
  switch (projection) {
    case projection_cylindrical:
    // Cylindrical and spherical slots get every tool but face-on. Planar gets all, box gets only
    // move, and any other projection gets none.
    case projection_spherical: return all & ~(1 << face_on_tool);
    case projection_planar: return all;
    case projection_box: return 1 << move_texture_tool;
    default: return 0;
  }
}

bool grip_view_pixel(int16_t channel, int16_t row, int16_t column, projection_grip* grip) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels || channel < 0 || channel >= map_channels || row < 0 ||
      row >= scene->pixel_height || column < 0 || column >= scene->pixel_width)
    return false;
  const view_pixel_record& pixel = scene->view_pixels[row * scene->pixel_width + column];
  if (pixel.object == 0 || pixel.object >= scene_object_capacity) return false;
  const object_record& object = scene->objects[pixel.object];
  const int16_t slot = object.channel_slot[channel], uv_set = object.channel_uv_set[channel];
  // The mesh's own (u,v) has no projection to adjust.
  if (slot < 0 || uv_set < 0 || uv_set >= map_channels || scene->texture_slots[slot].projection == projection_mesh_uv)
    return false;
  *grip = {channel, pixel.object, slot, pixel.uv[uv_set][0], pixel.uv[uv_set][1]};
  return true;
}

bool move_texture_to(const projection_grip& grip, int16_t row, int16_t column) {
  int16_t uv_set = 0;
  const view_pixel_record* pixel = pixel_of_slot(grip, row, column, &uv_set);
  if (!pixel) return false;
  // The uv under the pointer minus the gripped uv. The same difference goes to shift_slot_uvs and,
  // divided by 65536, comes off the shifts.
  const int32_t du = pixel->uv[uv_set][0] - grip.ua, dv = pixel->uv[uv_set][1] - grip.va;
  texture_slot& slot = current_scene()->texture_slots[grip.slot];
  shift_slot_uvs(grip.channel, grip.slot, du, dv);
  slot.u_shift -= du / fixed_one;
  slot.v_shift -= dv / fixed_one;
  for_each_linked_slot(grip, [&](int16_t channel, texture_slot& linked) {
    shift_slot_uvs(channel, int16_t(&linked - current_scene()->texture_slots), du, dv);
    // Linked slots take the gripped slot's new shifts rather than shifting their own.
    linked.u_shift = slot.u_shift;
    linked.v_shift = slot.v_shift;
  });
  return true;
}

bool scale_texture(const projection_grip& grip, float factor, int16_t row, int16_t column) {
  int16_t uv_set = 0;
  if (!pixel_of_slot(grip, row, column, &uv_set)) return false;
  texture_slot& slot = current_scene()->texture_slots[grip.slot];
  // Cylindrical scales the axes and u_scale, spherical only the u and v scales, and planar only
  // the axes. A box slot is refused, and the dialog never offers it this tool.
  switch (slot.projection) {
    case projection_cylindrical:
      scale_axes(slot, factor);
      slot.u_scale *= factor;
      break;
    case projection_spherical:
      slot.u_scale *= factor;
      slot.v_scale *= factor;
      break;
    case projection_planar:
      scale_axes(slot, factor);
      break;
    default:
      return false;
  }
  // Recentring keeps the clicked point on the same texel after the scale change.
  recentre(grip, row, column);
  link_projection(grip);
  return true;
}

bool face_texture_to(const projection_grip& grip, int16_t row, int16_t column) {
  scene_record* scene = current_scene();
  texture_slot& slot = scene->texture_slots[grip.slot];
  int16_t uv_set = 0;
  const view_pixel_record* pixel = pixel_of_slot(grip, row, column, &uv_set);
  // A u_scale of 0 is refused because the origin below divides by it.
  if (slot.projection != projection_planar || !slot.image || !pixel || slot.u_scale == 0) return false;

  // The surface normal in view axes, then into the surface along the camera's axes.
  float nx = pixel->normal_x / 4096.0f, ny = pixel->normal_y / 4096.0f, nz = 0;
  // With nx 0.6 and ny 0, flat is 0.36 and nz is 0.8. At flat 1 or more, nx and ny are rescaled to
  // length 1 and nz stays 0.
  const float flat = nx * nx + ny * ny;
  if (flat < 1) {
    nz = std::sqrt(1 - flat);
  } else {
    nx /= std::sqrt(flat);
    ny /= std::sqrt(flat);
  }
  const camera_record& camera = scene->camera;
  // w points into the surface: the normal negated and taken along the camera's right, up and view
  // axes.
  vec3 w = -nx * camera.right + -ny * camera.true_up + -nz * camera.view_dir;
  vec3_normalize(w);
  // The plane stays upright: its normal is made horizontal.
  if (w.z != 1.0f) {
    w.z = 0;
    vec3_normalize(w);
  }
  const vec3 r = {0, 0, -1};
  vec3 a = vec3_cross(r, w);
  if (vec3_length(a) == 0) return false;

  // The axes keep length u_scale: a is the u axis, r (straight down) the v axis, and w the normal.
  const float k = slot.u_scale;
  slot.axis_u = k * a;
  slot.axis_v = k * r;
  slot.axis_w = k * w;
  // The origin sits at the camera's pixel origin only long enough for reproject_slot_extent to
  // fill extent. It is then moved by extent[0] and extent[1], divided by 65536 and by k, along a
  // and r.
  slot.origin = camera.pixel_origin;
  int32_t extent[4] = {};
  reproject_slot_extent(grip.channel, grip.slot, extent);
  slot.origin = camera.pixel_origin + (extent[0] / fixed_one / k) * a + (extent[1] / fixed_one / k) * r;
  // Recentres on the pointer's pixel, then copies the projection into linked slots.
  recentre(grip, row, column);
  link_projection(grip);
  return true;
}
