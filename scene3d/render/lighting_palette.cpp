/*
 * Converts between lights and the lighting palette's preview sphere, and between the palette's
 * sliders and scene values. place_light_markers fills a cache owned by the scene, and
 * light_marker_at searches that cache, so markers must be placed before clicks are tested against
 * them.
 */
#include "scene3d/render/lighting_palette.h"

#include <algorithm>
#include <cmath>

#include "scene3d/render/lighting_commands.h"
#include "scene3d/render/lighting_sets.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/vector_ops.h"
#include "toolbox/memory.h"

namespace {

constexpr uint32_t transparent_black = 0xFF000000u;

bool has_current_light(const scene_record* scene) {
  return scene->light_count > 0 && scene->current_light >= 0 && scene->current_light < scene->light_count;
}

Fixed to_fixed(double x) { return Fixed(x * 65536 + 0.5); }

}  // namespace

light_marker marker_of_light(const scene_record* scene, const light_record& light, const preview_place& place) {
  const camera_record& camera = scene->camera;
  const float vx = vec3_dot(camera.right, light.direction), vy = vec3_dot(camera.true_up, light.direction);
  const float vz = vec3_dot(camera.view_dir, light.direction);
  float px = 0, py = 0;
  // A light along or against the view has no defined phi, so its marker stays at the disc centre.
  // Otherwise a light at angle A from the view sits at radius sin(A/2), the inverse of
  // direction_from_preview_point. A light along camera.right lands at 0.707.
  if (vz < 0.99999f && vz > -0.99999f) {
    const float a = std::fabs(std::acos(vz));
    const float r = std::sin(a / 2), phi = std::atan2(vy, vx);
    px = std::cos(phi) * r;
    py = std::sin(phi) * r;
  }
  light_marker marker{};
  // Disc x and y in -1..1 map to 0..width - 1, with y flipped for screen rows. With width 101 the
  // centre is 50 past rect.left. The hit rectangle spans 11 pixels around it.
  marker.h = int16_t(int32_t((place.width - 1) * (px + 1) / 2) + place.rect.left);
  marker.v = int16_t(int32_t((place.height - 1) * (1 - py) / 2) + place.rect.top);
  marker.rect = {int16_t(marker.v - 5), int16_t(marker.h - 5), int16_t(marker.v + 6), int16_t(marker.h + 6)};
  // Each channel is rounded, clamped to 0..255 and shifted in, so red ends up in bits 16..23.
  for (float c : light.light_color) marker.color = marker.color << 8 | uint32_t(std::clamp(round_double(c * 255.0), 0, 255));
  return marker;
}

light_marker* place_light_markers(scene_record* scene, const preview_place& place) {
  if (!scene->lighting_preview_cache) {
    // The cache is sized for every light slot and made once. Each later call refreshes only the
    // current lights' markers.
    scene->lighting_preview_cache = NewPtrClear(Size(sizeof(light_marker)) * scene_light_capacity);
    if (!scene->lighting_preview_cache) return nullptr;
  }
  auto* markers = reinterpret_cast<light_marker*>(scene->lighting_preview_cache);
  for (int16_t i = 0; i < scene->light_count && i < scene_light_capacity; ++i)
    markers[i] = marker_of_light(scene, scene->lights[i], place);
  return markers;
}

int16_t light_marker_at(const scene_record* scene, Point where) {
  const auto* markers = reinterpret_cast<const light_marker*>(scene->lighting_preview_cache);
  if (!markers) return -1;
  // Lights are tried in index order, so where markers overlap the lower index wins.
  for (int16_t i = 0; i < scene->light_count && i < scene_light_capacity; ++i)
    if (PtInRect(where, &markers[i].rect)) return i;
  return -1;
}

void preview_point(const preview_place& place, Point where, float* px, float* py) {
  *px = float(where.h - place.rect.left) * 2 / float(place.width - 1) - 1;
  *py = 1 - float(where.v - place.rect.top) * 2 / float(place.height - 1);
}

bool on_preview_sphere(const preview_place& place, Point where) {
  // The three-pixel slack past half the width lets a click just off the drawn rim still count.
  const int32_t ch = (place.rect.left + place.rect.right) / 2, cv = (place.rect.top + place.rect.bottom) / 2;
  const double reach = place.width / 2.0 + 3;
  const double dh = where.h - ch, dv = where.v - cv;
  return dh * dh + dv * dv <= reach * reach;
}

bool add_light_at_preview_point(scene_record* scene, float px, float py) {
  if (scene->light_count >= scene->light_limit || scene->light_count >= scene_light_capacity || scene->light_count < 1)
    return false;
  if (!has_current_light(scene)) scene->current_light = int16_t(scene->light_count - 1);
  const light_record& current = scene->lights[scene->current_light];
  light_record& light = scene->lights[scene->light_count];
  // Only intensity, colour and highlight steps are copied, and the flags start cleared. The
  // shading is not rebuilt here.
  light = {};
  light.intensity = current.intensity;
  std::copy(std::begin(current.light_color), std::end(current.light_color), light.light_color);
  light.exponent_steps = current.exponent_steps;
  light.direction = direction_from_preview_point(scene, px, py);
  scene->current_light = scene->light_count++;
  return true;
}

void render_preview_sphere(scene_record* scene, uint32_t* pixels, int16_t width, int16_t height, int32_t row_pixels) {
  if (!scene->shading_table) return;
  render_lit_sphere(scene, reinterpret_cast<const shading_entry*>(scene->shading_table), scene->shading_size, width,
                    height, pixels, row_pixels, transparent_black);
}

Fixed lighting_slider_value(const scene_record* scene, int16_t slider) {
  const bool light = has_current_light(scene);
  const light_record* current = light ? &scene->lights[scene->current_light] : nullptr;
  switch (slider) {
    // preview_scale_fixed counts 4096 as 1, so multiplying by 16 gives 16.16: 4096 reads as 65536.
    case preview_brightness_slider: return Fixed(scene->preview_scale_fixed) * 16;
    case intensity_slider:
    case second_intensity_slider: return current ? to_fixed(current->intensity) : 0;
    case highlight_size_slider:
    case second_highlight_size_slider: return current ? Fixed(current->exponent_steps) * 65536 : 0;
    case lighting_scale_slider: return to_fixed(scene->lighting_scale);
    case ambient_slider: return to_fixed(scene->ambient[0]);
    default: return 0;
  }
}

bool set_lighting_from_slider(scene_record* scene, int16_t slider, Fixed value) {
  const bool needs_light = slider != ambient_slider;
  const bool needs_table = slider != ambient_slider && slider != preview_brightness_slider;
  if (needs_light && scene->light_count < 1) return false;
  if (needs_table && !scene->shading_table) return false;
  // Only the ambient slider gets here with no lights; the index then becomes 0 and the reference
  // is not used. An unknown slider may reset the index before it returns false.
  if (!has_current_light(scene)) scene->current_light = int16_t(std::max(0, scene->light_count - 1));
  light_record& current = scene->lights[scene->current_light];
  switch (slider) {
    case preview_brightness_slider: scene->preview_scale_fixed = int16_t(value >> 4); break;
    case intensity_slider:
    case second_intensity_slider: current.intensity = float(value / 65536.0); break;
    case highlight_size_slider:
    // Steps round to the nearest whole number: 2.5 (163840) becomes 3.
    case second_highlight_size_slider: current.exponent_steps = uint16_t((value + 32768) >> 16); break;
    case lighting_scale_slider: scene->lighting_scale = float(value / 65536.0); break;
    case ambient_slider:
      // All three ambient channels take the one value, while reading returns only the first.
      for (float& a : scene->ambient) a = float(value / 65536.0);
      break;
    default: return false;
  }
  return true;
}
