/*
 * Records, for one texture slot, the wrapped texel extent that each view row and each view column
 * shows on the current map channel. mark_visible_texture_bands resets both tables to empty and
 * then walks the view pixels once in row-major order. Each pixel whose object maps that slot on
 * the channel widens its row's entry and its column's entry. band_slot remembers which slot the
 * tables describe, so a repeat call for the same slot returns at once.
 */
#include "scene3d/render/texture_bands.h"

#include "scene3d/render/texel_sampling.h"
#include "scene3d/render/texture_images.h"
#include "scene3d/scene_record.h"

namespace {

void widen(texture_band& band, int32_t u, int32_t v) {
  // An empty band is marked by min_u alone. The first point sets all four bounds, so (5, 7)
  // becomes a band of that single texel, and later points only push bounds outward.
  if (band.min_u == texture_band_empty) {
    band = {u, v, u, v};
    return;
  }
  if (u < band.min_u) band.min_u = u;
  if (u > band.max_u) band.max_u = u;
  if (v < band.min_v) band.min_v = v;
  if (v > band.max_v) band.max_v = v;
}

}  // namespace

void mark_visible_texture_bands(int16_t slot) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels || slot < 0 || slot >= scene_texture_slots) return;
  texel_source source;
  if (!texture_texels(scene->texture_slots[slot].image, source)) return;
  if (scene->band_slot == slot || current_map_channel < 0) return;
  scene->band_slot = slot;

  const int32_t width = scene->pixel_width, height = scene->pixel_height;
  for (int32_t r = 0; r < height; ++r) scene->row_bands[r].min_u = texture_band_empty;
  for (int32_t c = 0; c < width; ++c) scene->column_bands[c].min_u = texture_band_empty;
  // One pass in row order widens both tables: a column's band does not depend on the order.
  const view_pixel_record* pixel = scene->view_pixels;
  for (int32_t r = 0; r < height; ++r) {
    for (int32_t c = 0; c < width; ++c, ++pixel) {
      if (pixel->object == 0 || pixel->object >= scene_object_capacity) continue;
      const object_record& object = scene->objects[pixel->object];
      const int16_t uv_set = object.channel_uv_set[current_map_channel];
      if (object.channel_slot[current_map_channel] != slot || uv_set < 0 || uv_set >= map_channels) continue;
      int32_t u = pixel->uv[uv_set][0], v = pixel->uv[uv_set][1];
      wrap_texture_point(source, u, v);
      widen(scene->row_bands[r], u, v);
      widen(scene->column_bands[c], u, v);
    }
  }
}
