#include "scene3d/painting/screen_to_texture.h"

#include <algorithm>

#include "imagestore/image/image_record.h"
#include "toolbox/fixmath.h"

namespace {

constexpr int32_t one = 65536;

// The texture a view pixel shows on the current map channel: its slot, UV set and image.
struct pixel_texture {
  int16_t slot = -1;
  int16_t uv_set = -1;
  image_record* image = nullptr;
  bool found() const { return slot >= 0 && uv_set >= 0 && image; }
};

pixel_texture texture_of(const scene_record* scene, const view_pixel_record& pixel) {
  pixel_texture texture;
  if (pixel.object == 0) return texture;
  const object_record& object = scene->objects[pixel.object];
  texture.slot = object.channel_slot[current_map_channel];
  texture.uv_set = object.channel_uv_set[current_map_channel];
  if (texture.slot >= 0 && texture.slot < scene_texture_slots) texture.image = scene->texture_slots[texture.slot].image;
  if (texture.uv_set >= map_channels) texture.uv_set = -1;
  return texture;
}

const view_pixel_record& pixel_at(const scene_record* scene, int32_t row, int32_t column) {
  return scene->view_pixels[row * scene->pixel_width + column];
}

// The pixel of an integer view point clamped to the view.
const view_pixel_record& clamped_pixel(const scene_record* scene, Point point) {
  const int32_t h = std::clamp<int32_t>(point.h, 0, scene->pixel_width - 1);
  const int32_t v = std::clamp<int32_t>(point.v, 0, scene->pixel_height - 1);
  return pixel_at(scene, v, h);
}

// A pixel's own 16.16 texture point in the UV set its object uses on the channel.
void texture_point_of(const scene_record* scene, const view_pixel_record& pixel, int32_t& u, int32_t& v) {
  const int16_t set = texture_of(scene, pixel).uv_set;
  u = set >= 0 ? pixel.uv[set][0] : 0;
  v = set >= 0 ? pixel.uv[set][1] : 0;
}

// Splits a 16.16 coordinate into a pixel index and fraction, the index kept in [0, count - 2]:
// beyond the far edge the fraction is a whole 1.0.
void split(int32_t value, int32_t count, int32_t& index, int32_t& fraction) {
  index = value >> 16;
  fraction = value - index * one;
  if (index < 0) {
    index = 0;
    fraction = 0;
  } else if (index >= count - 1) {
    index = count - 2;
    fraction = one;
  }
}

// A corner value brought to the same side of the seam as the base value (period: the image's
// extent in 16.16).
int32_t unwrap(int32_t base, int32_t value, int32_t period) {
  if (base + period / 2 < value) return value - period;
  if (base - period / 2 > value) return value + period;
  return value;
}

}  // namespace

bool screen_to_texture_subpixel(const scene_record* scene, const int32_t point[2], int32_t texture_point[2],
                                image_record** image, int16_t* slot) {
  if (current_map_channel == -1 || scene->pixel_width < 2 || scene->pixel_height < 2) return false;
  int32_t ix, fx, iy, fy;
  split(point[0], scene->pixel_width, ix, fx);
  split(point[1], scene->pixel_height, iy, fy);
  const view_pixel_record* p[4] = {&pixel_at(scene, iy, ix), &pixel_at(scene, iy, ix + 1),
                                   &pixel_at(scene, iy + 1, ix), &pixel_at(scene, iy + 1, ix + 1)};
  // A pixel beyond a whole fraction is not part of the point.
  const bool o[4] = {p[0]->object != 0, p[1]->object != 0 && fx != one, p[2]->object != 0 && fy != one,
                     p[3]->object != 0 && fx != one && fy != one};
  const int base = o[0] ? 0 : o[1] ? 1 : o[2] ? 2 : o[3] ? 3 : -1;
  if (base < 0) return false;
  const pixel_texture texture = texture_of(scene, *p[base]);
  if (!texture.found()) return false;

  // Each corner stands in for a background neighbour with the first object pixel in its order.
  auto corner = [&](const int order[4], int32_t& u, int32_t& v) {
    for (int i = 0; i < 3; ++i)
      if (o[order[i]]) return texture_point_of(scene, *p[order[i]], u, v);
    texture_point_of(scene, *p[order[3]], u, v);
  };
  int32_t ua, va, ub = 0, vb = 0, uc = 0, vc = 0, ud = 0, vd = 0;
  texture_point_of(scene, *p[base], ua, va);
  static constexpr int top_right[4] = {1, 0, 2, 3}, bottom_left[4] = {2, 0, 3, 1}, bottom_right[4] = {3, 2, 1, 0};
  if (fx != 0 && fy != one) corner(top_right, ub, vb);
  if (fx != one && fy != 0) corner(bottom_left, uc, vc);
  if (fx != 0 && fy != 0) corner(bottom_right, ud, vd);

  const int32_t width = int32_t(texture.image->width) * one, height = int32_t(texture.image->height) * one;
  ub = unwrap(ua, ub, width);
  uc = unwrap(ua, uc, width);
  ud = unwrap(ua, ud, width);
  vb = unwrap(va, vb, height);
  vc = unwrap(va, vc, height);
  vd = unwrap(va, vd, height);

  const int32_t top_u = ua + FixMul(ub - ua, fx), top_v = va + FixMul(vb - va, fx);
  const int32_t bottom_u = uc + FixMul(ud - uc, fx), bottom_v = vc + FixMul(vd - vc, fx);
  texture_point[0] = top_u + FixMul(bottom_u - top_u, fy);
  texture_point[1] = top_v + FixMul(bottom_v - top_v, fy);
  *image = texture.image;
  *slot = texture.slot;
  return true;
}

bool screen_to_texture(const scene_record* scene, Point point, Point* texel, image_record** image, int16_t* slot) {
  if (current_map_channel == -1) return false;
  const view_pixel_record& pixel = clamped_pixel(scene, point);
  const pixel_texture texture = texture_of(scene, pixel);
  if (!texture.found()) {
    *image = nullptr;
    *slot = -1;
    return false;
  }
  const int32_t* uv = pixel.uv[texture.uv_set];
  const int64_t x = (int64_t(uv[0]) + 32768) >> 16, y = (int64_t(uv[1]) + 32768) >> 16;
  texel->h = int16_t(std::min<int64_t>(std::max<int64_t>(x, 0), texture.image->width - 1));
  texel->v = int16_t(std::min<int64_t>(std::max<int64_t>(y, 0), texture.image->height - 1));
  *image = texture.image;
  *slot = texture.slot;
  return true;
}

bool screen_to_texture_nearest(const scene_record* scene, Point point, int32_t texture_point[2], image_record** image,
                               int16_t* slot) {
  if (current_map_channel == -1) return false;
  const view_pixel_record& pixel = clamped_pixel(scene, point);
  const pixel_texture texture = texture_of(scene, pixel);
  if (!texture.found()) return false;
  texture_point[0] = pixel.uv[texture.uv_set][0];
  texture_point[1] = pixel.uv[texture.uv_set][1];
  *image = texture.image;
  *slot = texture.slot;
  return true;
}
