// What the lighting palette shows and sets, worked out from values: the light markers on its
// preview sphere and the light a point of the sphere stands for, the sphere's pixels, and the
// scene values its sliders hold.
#pragma once

#include "scene3d/scene_record.h"
#include "toolbox/quickdraw.h"

// A light's marker on the preview: its centre, the rectangle filled in its colour (packed
// 0x00RRGGBB). Kept in the scene's lighting_preview_cache, one a light slot.
struct light_marker {
  int16_t v, h;
  Rect rect;
  uint32_t color;
};
static_assert(sizeof(light_marker) == 16);

// Where the preview sphere is: the object's rectangle (palette window coordinates) and the size
// of its picture.
struct preview_place {
  Rect rect;
  int16_t width, height;
};

light_marker marker_of_light(const scene_record* scene, const light_record& light, const preview_place& place);
// The scene's markers, the cache made on first use; none when memory is short.
light_marker* place_light_markers(scene_record* scene, const preview_place& place);
// The first light whose marker holds the point, -1 when none does.
int16_t light_marker_at(const scene_record* scene, Point where);
// The point of the unit disc that a preview point stands for (y up).
void preview_point(const preview_place& place, Point where, float* px, float* py);
// Whether a click lies on the sphere: no farther from the centre than half its width + 3.
bool on_preview_sphere(const preview_place& place, Point where);
// A light copied from the current one whose highlight lies at (px, py) of the preview, made
// current; false when the lights are full (or there is none to copy).
bool add_light_at_preview_point(scene_record* scene, float px, float py);

// The sphere lit by the scene's table at its preview brightness; outside the disc transparent
// black (mask byte 255).
void render_preview_sphere(scene_record* scene, uint32_t* pixels, int16_t width, int16_t height, int32_t row_pixels);

// The sliders: preview brightness 59, intensity 60 and 68, highlight size 61 and 69, lighting
// scale 62, ambient 63. Values are 16.16; a slider of another number reads 0 and sets nothing.
enum : int16_t {
  preview_brightness_slider = 59,
  intensity_slider = 60,
  highlight_size_slider = 61,
  lighting_scale_slider = 62,
  ambient_slider = 63,
  second_intensity_slider = 68,
  second_highlight_size_slider = 69,
};
Fixed lighting_slider_value(const scene_record* scene, int16_t slider);
// False when the slider needs what the scene lacks (a light, a shading table) and nothing was set.
bool set_lighting_from_slider(scene_record* scene, int16_t slider, Fixed value);
