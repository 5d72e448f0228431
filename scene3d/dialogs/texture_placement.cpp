/*
 * Measures an object and its texture slot, offers default scales for each projection kind and
 * reference, and writes the dialog's answers into the slot. measure_placement fills a
 * placement_frame once, with the world box from the object's triangles, the view box from
 * object_view_bounds and the image size. placement_defaults and apply_placement both read that
 * frame. For planar, placement_defaults first writes the slot's origin and axes through
 * planar_frame, so that the reprojection hook measures texels through the new frame. After any
 * write, apply_placement copies the result to the object's other channels when linked placements
 * are on.
 */
#include "scene3d/dialogs/texture_placement.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <numbers>

#include "imagestore/image/image_record.h"
#include "scene3d/camera.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/triangle_store.h"

namespace {

// Cylindrical and spherical u scales are the image width over one full turn, so the image wraps
// once. For example, width 512 gives 512 / 6.2832 ≈ 81.49.
constexpr float two_pi = 6.283185307179586f;
constexpr vec3 unit_u = {1, 0, 0}, unit_v = {0, 1, 0}, unit_w = {0, 0, 1};

// The object's box over its triangles' corners; a unit box at the origin when it has none.
void object_world_box(int16_t object, float box[6]) {
  // The box starts inverted, so the first corner sets both min and max. If the object has no
  // triangles, min stays above max, and the check below catches it.
  std::fill(box, box + 3, FLT_MAX);
  std::fill(box + 3, box + 6, -FLT_MAX);
  const int32_t count = current_scene()->triangles.count;
  // Walks every triangle of the scene from the start and keeps only those of this object.
  rewind_triangles();
  for (int32_t i = 0; i < count; ++i) {
    triangle_record t;
    next_triangle(t);
    if (t.object != object) continue;
    for (const vec3& p : t.position) {
      const float c[3] = {p.x, p.y, p.z};
      for (int a = 0; a < 3; ++a) box[a] = std::min(box[a], c[a]), box[a + 3] = std::max(box[a + 3], c[a]);
    }
  }
  // With no corners the box becomes 0..1 on each axis. Centres stay finite, and extents of 1 keep
  // the box scales from dividing by zero.
  if (box[0] > box[3]) {
    std::fill(box, box + 3, 0.0f);
    std::fill(box + 3, box + 6, 1.0f);
  }
}

vec3 box_centre(const float box[6]) { return {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2}; }

texture_slot& slot_of(const placement_frame& frame) { return current_scene()->texture_slots[frame.slot]; }

bool has_uv_set(const placement_frame& frame) {
  return current_scene()->objects[frame.object].channel_uv_set[frame.channel] != -1;
}

// The width and height in texels of what the visible pixels show through the slot; false when
// the query is not there, the object has no UV set or no pixel shows the slot.
bool texel_extent(const placement_frame& frame, void (*query)(int16_t, int16_t, int32_t[4]), float* du, float* dv) {
  if (!has_uv_set(frame)) return false;
  // The query is expected to lower the first two numbers and raise the last two (min u, min v, max
  // u, max v in 16.16). If it touches none of them, max stays at or below min and the function
  // answers false.
  int32_t extent[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  query(frame.channel, frame.slot, extent);
  if (extent[2] <= extent[0] || extent[3] <= extent[1]) return false;
  *du = float((int64_t(extent[2]) - extent[0]) / 65536.0);
  *dv = float((int64_t(extent[3]) - extent[1]) / 65536.0);
  return true;
}

// A typed offset as 16.16 texels, held to the range of the type (offsets have no range of
// their own).
int32_t texels_16_16(float texels) {
  const double value = double(texels) * 65536.0;
  // Clamps instead of overflowing the cast. For example, 40000 texels is about 2.6e9, above
  // INT32_MAX, so it gives INT32_MAX.
  return value >= double(INT32_MAX) ? INT32_MAX : value <= double(INT32_MIN) ? INT32_MIN : int32_t(value);
}

void set_axes(texture_slot& slot, const vec3& u, const vec3& v, const vec3& w) {
  slot.axis_u = u, slot.axis_v = v, slot.axis_w = w;
}

// A planar frame on the object's centre along the object's axes or the camera's, unscaled.
void planar_frame(const placement_frame& frame, int16_t reference) {
  texture_slot& slot = slot_of(frame);
  const camera_record& camera = current_scene()->camera;
  // With the other-channel reference, origin and axes are left as they are, and only the scales
  // below are reset.
  if (reference == placement_object) {
    slot.origin = frame.world_centre;
    set_axes(slot, unit_u, unit_v, unit_w);
  } else if (reference == placement_view) {
    slot.origin = frame.view_centre;
    set_axes(slot, camera.right, camera.true_up, camera.view_dir);
  }
  slot.u_scale = slot.v_scale = 1.0f;
}

// Three face widths that split the image's width between the x and y faces by their extents.
void box_face_sizes(texture_slot& slot, float dx, float dy, int16_t width, int16_t height) {
  const int16_t half = int16_t(width / 2);
  const float share = dx + dy > 0 ? dx / (dx + dy) : 0.5f;
  // For example, width 600, height 400, dx 2 and dy 1 give half 300 and share 2/3. The sizes come
  // out as 200, 100 and 400 − 200 = 200. When both extents are 0, the width splits evenly.
  slot.box_sizes[0] = int16_t(share * half);
  slot.box_sizes[1] = int16_t(half - slot.box_sizes[0]);
  slot.box_sizes[2] = int16_t(height - 2 * slot.box_sizes[1]);
}

}  // namespace

bool measure_placement(int16_t channel, int16_t object, placement_frame* frame) {
  const scene_record* scene = current_scene();
  // Objects are numbered from 1 to object_count. Channels run from 0 to below map_channels.
  if (!scene || channel < 0 || channel >= map_channels || object < 1 || object > scene->object_count) return false;
  const int16_t slot = scene->objects[object].channel_slot[channel];
  if (slot < 0 || !scene->texture_slots[slot].image) return false;
  const image_record* image = scene->texture_slots[slot].image;
  *frame = {};
  frame->channel = channel;
  frame->object = object;
  frame->slot = slot;
  object_world_box(object, frame->world_box);
  frame->world_centre = box_centre(frame->world_box);
  object_view_bounds(object, frame->view_box, &frame->view_centre);
  // Inverted view bounds zero the view box, and the view centre falls back to the world centre.
  if (frame->view_box[0] > frame->view_box[3]) {
    std::fill(frame->view_box, frame->view_box + 6, 0.0f);
    frame->view_centre = frame->world_centre;
  }
  frame->image_width = image->width;
  frame->image_height = image->height;
  return true;
}

void placement_defaults(const placement_frame& frame, int16_t kind, int16_t reference, placement_values* values) {
  const float w = frame.image_width, h = frame.image_height;
  const float* box = reference == placement_view ? frame.view_box : frame.world_box;
  // With another channel as reference there is no box. The scales that need one keep their
  // incoming values.
  const bool boxed = reference != placement_other_channel;
  float du = 0, dv = 0;
  switch (kind) {
    case projection_cylindrical:
      values->su = w / two_pi;
      // Maps the image height onto the box's third extent, negated. For example, height 256 over
      // an extent of 4 gives −64.
      if (boxed) values->sv = -(h / (box[5] - box[2]));
      break;
    case projection_spherical:
      values->su = w / two_pi;
      values->sv = h / std::numbers::pi_v<float>;
      break;
    case projection_planar:
      planar_frame(frame, reference);
      // Measures through the planar frame just written. su = width / du makes the shown span cover
      // the image once; for example, width 512 over 128 shown texels gives 4. If nothing is shown,
      // both scales fall back to 1.
      if (texel_extent(frame, scene_hooks.reproject_slot_extent, &du, &dv)) {
        values->su = w / du;
        values->sv = -(h / dv);
      } else {
        values->su = values->sv = 1.0f;
      }
      break;
    case projection_box:
      if (boxed) {
        // Two over each extent, so with the origin at the centre the box spans −1..1. For example,
        // an x extent of 4 gives 0.5.
        values->su = 2 / (box[3] - box[0]);
        values->sv = 2 / (box[4] - box[1]);
      }
      break;
    case projection_mesh_uv:
      // Uses the mesh's own texels as seen, with a positive v scale, unlike planar.
      if (texel_extent(frame, scene_hooks.visible_texel_extent, &du, &dv)) {
        values->su = w / du;
        values->sv = h / dv;
      } else {
        values->su = values->sv = 1.0f;
      }
      break;
    default:
      break;
  }
}

void apply_placement(const placement_frame& frame, int16_t kind, int16_t reference, const texture_slot* source,
                     const placement_values& values) {
  texture_slot& slot = slot_of(frame);
  const camera_record& camera = current_scene()->camera;
  const bool view = reference == placement_view;
  const float* box = view ? frame.view_box : frame.world_box;
  const float su = values.su, sv = values.sv;
  if (reference == placement_other_channel) {
    // The slot becomes a full copy of the source, and the typed values are not used. With no
    // source the slot is left alone, and only the linking below can still change other channels.
    if (source) copy_placement(slot, *source);
  } else {
    slot.projection = uint16_t(kind);
    slot.u_shift = values.ou;
    slot.v_shift = values.ov;
    const vec3 centre = view ? frame.view_centre : frame.world_centre;
    const vec3 u = view ? camera.right : unit_u, v = view ? camera.true_up : unit_v, w = view ? camera.view_dir : unit_w;
    switch (kind) {
      case projection_cylindrical: {
        // Cylinder origin is the box's centre on the first two axes and its maximum on the third.
        // The view box is measured along the camera axes, so the point goes through
        // vector_from_camera_axes before it is used.
        vec3 top = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, box[5]};
        if (view) vector_from_camera_axes(top);
        slot.origin = top;
        // sv stretches only the third axis, and v_scale itself is not written here.
        set_axes(slot, u, v, {w.x, w.y, w.z * sv});
        slot.u_scale = su;
        break;
      }
      case projection_spherical:
        slot.origin = centre;
        set_axes(slot, u, v, w);
        slot.u_scale = su, slot.v_scale = sv;
        break;
      case projection_planar: {
        slot.origin = centre;
        // u and w carry su, and v carries sv.
        set_axes(slot, su * u, sv * v, su * w);
        slot.u_scale = su, slot.v_scale = sv;
        // The offsets that put the shown texels' corner at texel (0, 0).
        int32_t extent[4] = {texels_16_16(-values.ou), texels_16_16(-values.ov), 0, 0};
        // While the reproject hook is still the default, the shifts stay the typed offsets written
        // above. Otherwise the hook gets the negated offsets in 16.16, and the shifts become the
        // negation of the first two numbers it leaves, in texels.
        if (!still_default(scene_hooks, &scene_hooks_table::reproject_slot_extent)) {
          scene_hooks.reproject_slot_extent(frame.channel, frame.slot, extent);
          slot.u_shift = -(extent[0] / 65536.0f);
          slot.v_shift = -(extent[1] / 65536.0f);
        }
        break;
      }
      case projection_box: {
        const float dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
        slot.origin = centre;
        // A view placement scales the camera axes. An object placement maps the world box onto
        // −1..1 per axis, whatever the typed scales. v_scale is not written in either case.
        if (view)
          set_axes(slot, su * u, sv * v, su * w);
        else
          set_axes(slot, {2 / dx, 0, 0}, {0, 2 / dy, 0}, {0, 0, 2 / dz});
        slot.u_scale = 1.0f;
        box_face_sizes(slot, dx, dy, frame.image_width, frame.image_height);
        break;
      }
      case projection_mesh_uv:
        slot.u_scale = su, slot.v_scale = sv;
        break;
      default:
        break;
    }
  }
  // Runs after the slot is written, so the linked channels receive the final placement.
  if (model_preferences.linked_placements) link_placement(frame.object, frame.channel);
}

void copy_placement(texture_slot& to, const texture_slot& from) {
  to.projection = from.projection;
  to.origin = from.origin;
  set_axes(to, from.axis_u, from.axis_v, from.axis_w);
  to.u_scale = from.u_scale, to.v_scale = from.v_scale;
  to.u_shift = from.u_shift, to.v_shift = from.v_shift;
  std::copy(std::begin(from.box_sizes), std::end(from.box_sizes), to.box_sizes);
}

void link_placement(int16_t object, int16_t channel) {
  scene_record* scene = current_scene();
  const object_record& o = scene->objects[object];
  const texture_slot& placed = scene->texture_slots[o.channel_slot[channel]];
  for (int16_t other = 0; other < map_channels; ++other) {
    const int16_t slot = o.channel_slot[other];
    // Skips the placed channel itself, empty channels, channels sharing the placed slot and slots
    // without an image.
    if (other != channel && slot >= 0 && slot != o.channel_slot[channel] && scene->texture_slots[slot].image)
      copy_placement(scene->texture_slots[slot], placed);
  }
}

bool place_texture_by_default(int16_t channel, int16_t object) {
  placement_frame frame;
  if (!measure_placement(channel, object, &frame)) return false;
  // Keeps the slot's current projection kind and applies it with zero offsets.
  const int16_t kind = int16_t(current_scene()->texture_slots[frame.slot].projection);
  placement_values values = {1, 1, 0, 0};
  placement_defaults(frame, kind, placement_object, &values);
  apply_placement(frame, kind, placement_object, nullptr, values);
  return true;
}
