/*
 * Looks up images across all open scenes by walking the scene_list ring from its sentinel head,
 * treating each node as its scene record, and measures or shifts the texel points of the current
 * scene's view pixels that show one texture slot through one map channel. The pixel work shares
 * one row-major walk, for_each_slot_pixel, which hands each matching pixel's UV pair by pointer so
 * callers can read or change it.
 */
#include "scene3d/painting/texture_queries.h"

#include <algorithm>

#include "scene3d/render/texture_projection.h"

namespace {

scene_record* scene_at(ring_node* node) { return reinterpret_cast<scene_record*>(node); }

bool valid_channel(int16_t channel) { return channel >= 0 && channel < map_channels; }

// Calls visit(row, column, pixel, uv) for every pixel of the current scene that shows slot
// through channel, uv being the pixel's texel point of the channel's UV set.
template <typename Visit>
void for_each_slot_pixel(int16_t channel, int16_t slot, Visit visit) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels || !valid_channel(channel)) return;
  view_pixel_record* pixel = scene->view_pixels;
  for (int32_t row = 0; row < scene->pixel_height; ++row) {
    for (int32_t column = 0; column < scene->pixel_width; ++column, ++pixel) {
      // Pixel object 0 is background; numbers at or past the object capacity would index beyond
      // objects and are skipped.
      if (pixel->object == 0 || pixel->object >= scene_object_capacity) continue;
      const object_record& object = scene->objects[pixel->object];
      const int16_t uv_set = object.channel_uv_set[channel];
      // An object whose UV set on this channel is negative or out of range has no texel point and
      // is skipped.
      if (object.channel_slot[channel] != slot || uv_set < 0 || uv_set >= map_channels) continue;
      visit(*scene, row, column, *pixel, pixel->uv[uv_set]);
    }
  }
}

void texel_extent(int16_t channel, int16_t slot, bool reproject, int32_t extent[4]) {
  // Example: texel points (3, 5) then (1, 7) give the extent {1, 5, 3, 7}.
  bool first = true;
  for_each_slot_pixel(channel, slot, [&](scene_record& scene, int32_t row, int32_t column, view_pixel_record& pixel,
                                         int32_t* uv) {
    const texture_slot& texture = scene.texture_slots[slot];
    // Mesh-UV slots keep their stored points; other projections are recomputed from the pixel
    // before it is measured.
    if (reproject && texture.projection != projection_mesh_uv)
      project_view_pixel_uv(scene, row, column, pixel, texture, uv);
    if (first) {
      extent[0] = extent[2] = uv[0];
      extent[1] = extent[3] = uv[1];
      first = false;
      return;
    }
    extent[0] = std::min(extent[0], uv[0]);
    extent[1] = std::min(extent[1], uv[1]);
    extent[2] = std::max(extent[2], uv[0]);
    extent[3] = std::max(extent[3], uv[1]);
  });
}

}  // namespace

int16_t texture_slot_of_image(const scene_record* scene, const image_record* image) {
  for (int16_t s = 0; s < scene_texture_slots; ++s)
    if (scene->texture_slots[s].image == image) return s;
  return -1;
}

bool image_used_as_texture(const image_record* image) {
  if (!image) return false;
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next)
    if (texture_slot_of_image(scene_at(node), image) >= 0) return true;
  return false;
}

int16_t texture_channel_of_image(const image_record* image) {
  // Answers -1 with no current scene even though the search covers every open scene.
  if (!image || !current_scene()) return -1;
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
    const scene_record* scene = scene_at(node);
    const int16_t slot = texture_slot_of_image(scene, image);
    if (slot < 0) continue;
    // Objects are scanned in number order and channels from 0 upward, so the first object naming
    // the slot decides the channel.
    for (int16_t o = 1; o <= scene->object_count && o < scene_object_capacity; ++o)
      for (int16_t channel = 0; channel < map_channels; ++channel)
        if (scene->objects[o].channel_slot[channel] == slot) return channel;
  }
  return -1;
}

bool image_belongs_to_scene(const image_record* image) {
  if (!image || !current_scene()) return false;
  for (ring_node* node = scene_list.next; node != &scene_list; node = node->next) {
    const scene_record* scene = scene_at(node);
    if (scene->background_image == image || scene->reflection_image == image || texture_slot_of_image(scene, image) >= 0)
      return true;
  }
  return false;
}

void reproject_slot_extent(int16_t channel, int16_t slot, int32_t extent[4]) {
  texel_extent(channel, slot, true, extent);
}

void visible_texel_extent(int16_t channel, int16_t slot, int32_t extent[4]) {
  texel_extent(channel, slot, false, extent);
}

void shift_slot_uvs(int16_t channel, int16_t slot, int32_t du, int32_t dv) {
  for_each_slot_pixel(channel, slot, [&](scene_record&, int32_t, int32_t, view_pixel_record&, int32_t* uv) {
    uv[0] -= du;
    uv[1] -= dv;
  });
  // The band slot is reset to -1 after any shift, even when no pixel moved.
  if (scene_record* scene = current_scene()) scene->band_slot = -1;
}
