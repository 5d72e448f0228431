// Point-pattern dabs: a tiling pattern of points ("PST2" "Mark25") scaled to the brush, cut out
// by a round envelope of the dab's size, each point drawn as an anti-aliased disc whose radius
// is jittered by the program's random generator, reseeded for every mask so that the same
// brush always builds the same masks.
#pragma once

#include <cstdint>

#include "brush/brush_settings.h"
#include "toolbox/types.h"

// One point of the loaded pattern: its place in the tile (0 <= x, y < 1) and the working
// fields of the mask being rendered (its box, mark radius and intensity, in tile units).
struct pattern_point {
  double x, y;
  double left, top, right, bottom;
  double radius;
  double intensity;
};
static_assert(sizeof(pattern_point) == 64);

struct point_pattern_float {
  int16_t count;
  pattern_point* points;  // a pointer block of count records
  double mean_radius;     // mean over the points of the square root of their size fraction
  double root_count;      // sqrt(count)
};
extern point_pattern_float point_pattern;

// The seed every mask starts from.
constexpr int32_t point_pattern_seed = 0x1234567;

// Loads "PST2" "Mark25". False, with an empty pattern, when the resource is missing or damaged
// or the records cannot be made.
bool load_mark_pattern_float();
void free_mark_pattern_float();

// The mask of one size and phase for the pen's pattern_params at that pattern_scale.
Handle make_pattern_dab_float(Fixed size, Fixed x_phase, Fixed y_phase, const pen_record& pen,
                              Fixed scale);

// What the renderer draws: radius s and phases in pixels, tile span P in pixels, mark size
// factor m (times the mean radius), the tile point (cu, cv) placed at the dab's centre,
// anti-aliasing, size jitter j, the mean point radius in tile units, and the random seed.
struct pattern_render_inputs {
  double size, x_phase, y_phase;
  double tile_span;
  double mark_size;
  double centre_u, centre_v;
  bool anti_alias;
  double size_jitter;
  double mean_radius;
  int32_t seed;
};

// The run-length coded mask (profile 6), or none when memory runs out.
Handle render_point_pattern_float(const pattern_render_inputs& in);
// The same coverage unpacked: rows x columns bytes, with the dab's whole-pixel position at
// (origin row, origin column). None when memory runs out.
Ptr point_pattern_grid_float(const pattern_render_inputs& in, int16_t* rows, int16_t* columns,
                             int16_t* origin_row, int16_t* origin_column);

// The pattern at phase 0 with the reference spacing, centred in the block of 32-bit pixels as
// the grey 255 - coverage; nothing when the grid cannot be made.
void draw_pattern_preview_float(Fixed size, const pen_record& pen, uint32_t* pixels, int height,
                                int width, int row_bytes);

// Installs the three point-pattern procedures that the dab-table build calls.
void install_point_pattern();
