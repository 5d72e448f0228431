// The sphere of the Surface Texture dialog: the environment map drawn as a lit ball, a marker
// where each light's highlight lands, a click that adds a light putting its highlight there,
// and a drag that moves one.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"

struct light_sphere {
  DialogPtr dialog = nullptr;
  Rect box{};                  // the sphere item
  PixMapHandle pixels = nullptr;
  bool stale = true;           // the pixels no longer show the table
  int16_t gain = 4096;         // 4.12; the brightness of the picture only
  bool show_lights = true;
  int16_t current = 0;         // the light the sliders and the swatch show
  Rect markers[10]{};
  uint32_t marker_colours[10]{};
};
extern light_sphere sphere;

// The direction toward a light whose highlight lands on the sphere at (x, y), each -1 to 1 with
// y upward: a point on or outside the rim gives a light from behind.
void light_direction_at(float x, float y, float direction[3]);
// The sphere's pixel map for the dialog's item; false when memory is short.
bool open_light_sphere(DialogPtr dialog, int16_t item);
void close_light_sphere();
// Each light's marker from its direction, and its colour.
void place_emap_light_markers();
// The sphere (redrawn from the table when stale) and its markers.
void draw_light_sphere();
// A click on the sphere: a marker hit is made current and dragged, a click elsewhere adds a
// light; false with ten lights, which leaves everything as it was.
bool click_light_sphere(Point where);
// The sphere and the band round it drawn again.
void invalidate_light_sphere();
