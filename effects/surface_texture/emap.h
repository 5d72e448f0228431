// The environment map of Surface Texture: a square table that holds, for a grid of normals over
// the hemisphere facing the viewer, the diffuse colour and the highlight its lights give that
// normal, so that a pixel is shaded by one bilinear lookup in 4.12 fixed point. The lights,
// ambient light, scale and table are kept from one run of the effect to the next.
#pragma once

#include <cstdint>

constexpr int16_t most_emap_lights = 10;
constexpr int16_t emap_size = 65;  // entries a side
constexpr int16_t emap_radius = (emap_size - 1) / 2;

struct emap_light {
  uint16_t flags;
  int16_t exponent_steps;  // the highlight falls off as the cosine to the power 2^(steps + 1)
  float intensity;
  float direction_x, direction_y, direction_z;  // unit vector toward the light; y upward
  float red, green, blue;
};

struct emap_entry {
  int16_t specular, red, green, blue;  // 4.12, times the lighting scale
};

struct emap_state {
  emap_light lights[most_emap_lights];
  int16_t light_count = 0;
  float ambient_red = 0, ambient_green = 0, ambient_blue = 0;
  float scale = 0;
  int16_t ambient12[3] = {};
  emap_entry* table = nullptr;  // emap_size x emap_size, row by row; none until built
};
extern emap_state emap;

// The per-pixel weights of the surface, 4.12.
struct surface_amounts {
  int16_t highlight, diffuse, reflection;
};

// Without lights: ambient 0.01, scale 1.414 and one white light from the upper left.
void init_emap_lighting();
// Appends a light (the caller keeps the count at ten or below); the direction is normalised.
void add_emap_light(float intensity, float x, float y, float z, float red, float green, float blue,
                    int16_t exponent_steps);
// The table from the lights; false, with the diagnostic "Not enough memory for emap", when it
// could not be made (no table remains when the first one could not be had).
bool build_emap();
// The entry of the normal (x, y in 4.12, -4096 to 4096; x right, y up), interpolated.
emap_entry emap_lookup(const emap_entry* table, int16_t x, int16_t y);
// The colour (each channel byte x 16) lit for the normal: 0x00RRGGBB.
uint32_t emap_shade_pixel(int16_t x, int16_t y, const surface_amounts& amounts, const int16_t colour[3]);
// The table as a lit sphere filling width x height pixels (black outside the disc).
void draw_emap_sphere(uint32_t* pixels, int16_t height, int16_t width, const emap_entry* table, int16_t gain);
// The gain (4.12) that maps the brightest entry to full; 4096 when every entry is 0, 0
// without a table.
int16_t emap_peak_gain(const emap_entry* table);
