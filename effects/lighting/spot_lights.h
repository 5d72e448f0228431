// The spotlights of Apply Lighting: a ring of lights (the newest first), each aimed at a point
// of the processed area given as fractions of its width and height, with the geometry derived
// from that area before shading, plus the program-wide ambient light and exposure.
#pragma once

#include <cstdint>

#include "shell/rings.h"
#include "toolbox/types.h"

struct spot_light {
  ring_node links;
  float x, y;          // aim point as fractions of the area's width and height
  float distance;      // from the aim point to the light, in area widths
  float aim_column, aim_row, reach;  // derived by place_light
  float direction_x, direction_y, direction_z;  // unit vector toward the light; y down, z to the viewer
  float spread;        // half-angle of the cone, radians
  float intensity;
  uint32_t colour;     // 0x..RRGGBB
  // Derived by prepare_light.
  float source_column, source_row, source_height;
  float cos_spread, source_height_squared, height_times_z, falloff;
  float red_weight, green_weight, blue_weight;
  // Working values while a row is shaded.
  float column_offset, row_offset, row_term, negative_alignment;
};

struct lighting_values {
  float ambient_red = 0.3f, ambient_green = 0.3f, ambient_blue = 0.3f;
  float exposure = 1.0f;
};

extern ring_node light_ring;
extern lighting_values lighting;

// The light ring empty, the ambient light 0.3 grey and the exposure 1.
void init_lighting();
// A light first in the ring, its direction normalised (a zero length is divided by 1). When
// memory is short nothing is made.
spot_light* new_light(float x, float y, float distance, float direction_x, float direction_y, float direction_z,
                      float spread, float intensity, uint32_t colour);
// The aim point and reach over the area (the image's rectangle or the preview's).
void place_light(spot_light* light, const Rect& area);
// The source position, cone and colour weights from the placed light.
void prepare_light(spot_light* light);
void dispose_light(spot_light* light);
void dispose_lights();
spot_light* first_light();
// The light after this one in ring order, or none.
spot_light* next_light(spot_light* light);
int16_t light_count();

// The ranges of the light sliders; stored sets are held to them so that the cone and falloff
// stay defined.
constexpr float least_distance = 0.1f, most_distance = 10.0f;
constexpr float least_spread = 0.01f, most_spread = 3.1415927f;
constexpr float most_intensity = 2.0f;
