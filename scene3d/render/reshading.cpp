/*
 * Re-shades only the view pixels whose texel point falls in a changed texture rectangle.
 * refresh_scene_rect finds the image's slot, marks the band tables for it and calls
 * rerender_texture_rect, which narrows the work to a view rectangle with
 * view_rect_of_texture_rect. For each row there, texel_match tests every pixel; the span from the
 * first to the last match is shaded through the scene's render procedure into the scene's row
 * buffer and copied into the model window. Texture rectangles are compared in 16.16 fixed point,
 * so texel n is n * 65536.
 */
#include "scene3d/render/reshading.h"

#include "imagestore/image/image_record.h"
#include "imagestore/layers/layer_walk.h"
#include "scene3d/painting/texture_queries.h"
#include "scene3d/render/render_hooks.h"
#include "scene3d/render/render_procs.h"
#include "scene3d/render/texel_sampling.h"
#include "scene3d/render/texture_bands.h"
#include "scene3d/render/texture_images.h"
#include "shell/pixel_maps.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

namespace {

constexpr int16_t copy_mode = 64;

// The first and last band index that may show the 16.16 rectangle (t, l, b, r); false for none.
bool band_range(const texture_band* bands, int32_t count, int32_t t, int32_t l, int32_t b, int32_t r, int16_t* first,
                int16_t* last) {
  // Bands between the first and last overlapping ones are included even when they do not overlap.
  int32_t found_first = -1, found_last = -1;
  for (int32_t i = 0; i < count; ++i) {
    const texture_band& band = bands[i];
    if (band.min_u == texture_band_empty) continue;
    // Half-open overlap: with l at texel 10 and r at texel 20, a band whose min_u is exactly texel
    // 20 does not match, while one whose max_u is exactly texel 10 does.
    if (band.min_u < r && band.max_u >= l && band.min_v < b && band.max_v >= t) {
      if (found_first < 0) found_first = i;
      found_last = i;
    }
  }
  if (found_first < 0) return false;
  *first = int16_t(found_first);
  *last = int16_t(found_last);
  return true;
}

// Which pixels show the rectangle: the slot asked for (or any slot with an image) on the
// current channel, the texel point wrapped by its image's setting. Keeps the texel source of
// the slot last looked at, so that a row of one texture reads the image's setting once.
struct texel_match {
  scene_record* scene;
  int16_t slot;  // -1: any
  int32_t t, l, b, r;
  // The slot whose texel source is cached in source; -1 until one has been read.
  int16_t source_slot = -1;
  texel_source source{};

  bool shows(const view_pixel_record& pixel) {
    if (pixel.object == 0 || pixel.object >= scene_object_capacity) return false;
    const object_record& object = scene->objects[pixel.object];
    // current_map_channel must already be in range; rerender_texture_rect checks it before any
    // pixel is tested.
    const int16_t s = object.channel_slot[current_map_channel], uv_set = object.channel_uv_set[current_map_channel];
    if (s < 0 || s >= scene_texture_slots || uv_set < 0 || uv_set >= map_channels) return false;
    if (slot != -1 && s != slot) return false;
    if (s != source_slot) {
      // When the texels cannot be read, the pixel does not match and the cache is left as it was,
      // so the next pixel of this slot tries again.
      if (!texture_texels(scene->texture_slots[s].image, source)) return false;
      source_slot = s;
    }
    int32_t u = pixel.uv[uv_set][0], v = pixel.uv[uv_set][1];
    // Wrapping first lets every tiled or brick-offset repeat of the rectangle match, not only the
    // one inside the image.
    wrap_texture_point(source, u, v);
    return l <= u && u < r && t <= v && v < b;
  }
};

}  // namespace

bool view_rect_of_texture_rect(const Rect& texture_rect, Rect* view_rect) {
  const scene_record* scene = current_scene();
  if (!scene || !scene->row_bands || !scene->column_bands) return false;
  // Texels to 16.16: texel 3 becomes 196608.
  const int32_t t = int32_t(texture_rect.top) * 65536, l = int32_t(texture_rect.left) * 65536;
  const int32_t b = int32_t(texture_rect.bottom) * 65536, r = int32_t(texture_rect.right) * 65536;
  int16_t top, bottom, left, right;
  // There is one row band per view row and one column band per view column; the last index found
  // is inclusive, hence the + 1 below.
  if (!band_range(scene->row_bands, scene->pixel_height, t, l, b, r, &top, &bottom)) return false;
  if (!band_range(scene->column_bands, scene->pixel_width, t, l, b, r, &left, &right)) return false;
  *view_rect = Rect{top, left, int16_t(bottom + 1), int16_t(right + 1)};
  return true;
}

void rerender_texture_rect(int16_t slot, const Rect& texture_rect) {
  scene_record* scene = current_scene();
  if (!scene || !scene->view_pixels || !scene->shading_table || !scene->shade_row_pixmap) return;
  // A slot of -1 matches any slot; a fixed slot must hold an image.
  if (slot < -1 || slot >= scene_texture_slots) return;
  if (slot != -1 && !scene->texture_slots[slot].image) return;
  Rect view;
  if (current_map_channel < 0 || current_map_channel >= map_channels || !view_rect_of_texture_rect(texture_rect, &view))
    return;
  GrafPtr port = render_hooks.model_window_port(scene);
  if (!port) return;
  SetPort(port);

  texel_match match{scene, slot, int32_t(texture_rect.top) * 65536, int32_t(texture_rect.left) * 65536,
                    int32_t(texture_rect.bottom) * 65536, int32_t(texture_rect.right) * 65536};
  const view_render_proc proc = scene_render_proc(scene);
  const int32_t width = scene->pixel_width;
  for (int32_t row = view.top; row < view.bottom; ++row) {
    view_pixel_record* line = scene->view_pixels + row * width;
    // With matches at columns 12 and 40, the 29 columns 12 to 40 are all shaded, including those
    // between that do not match, which get their unchanged colour again.
    int32_t first = -1, last = -1;
    for (int32_t column = view.left; column < view.right; ++column) {
      if (!match.shows(line[column])) continue;
      if (first < 0) first = column;
      last = column;
    }
    if (first < 0) continue;
    view_pixel_record* above = row > 0 ? line - width : nullptr;
    view_pixel_record* below = row < scene->pixel_height - 1 ? line + width : nullptr;
    // The row buffer is indexed from the first matching column and holds one view row, so any span
    // fits.
    for (int32_t column = first; column <= last; ++column)
      scene->shade_row_buffer[column - first] =
          proc(scene, row, column, above ? above + column : nullptr, line + column, below ? below + column : nullptr);
    const int16_t span = int16_t(last - first + 1);
    // The shared row pixel map is set to one row of span pixels before each copy.
    set_pixmap32_bounds(scene->shade_row_pixmap, 1, span, reinterpret_cast<Ptr>(scene->shade_row_buffer));
    const Rect source{0, 0, 1, span};
    const Rect destination{int16_t(row), int16_t(first), int16_t(row + 1), int16_t(last + 1)};
    CopyBits(reinterpret_cast<const BitMap*>(*scene->shade_row_pixmap), &port->portBits, &source, &destination,
             copy_mode, nullptr);
  }
}

void refresh_scene_rect(image_record* image, const Rect* rect) {
  scene_record* scene = current_scene();
  if (!scene || !image || !image_used_as_texture(image)) return;
  // The slot of this image in the current scene, with the band tables marked for it: bands of
  // another slot could miss the pixels that show this image.
  const int16_t slot = texture_slot_of_image(scene, image);
  if (slot < 0) return;
  // Marking the bands for this slot is the precondition of rerender_texture_rect.
  mark_visible_texture_bands(slot);
  const Rect whole{0, 0, image->height, image->width};
  // The layer walk position is saved and restored around the shading, so the caller's walk is left
  // where it was.
  Handle walk = save_layer_iter();
  rerender_texture_rect(slot, rect ? *rect : whole);
  restore_layer_iter(walk);
  // rerender_texture_rect leaves the model window as the port; the image's window is made current
  // again.
  if (image->window) SetPort(static_cast<GrafPtr>(image->window));
}
