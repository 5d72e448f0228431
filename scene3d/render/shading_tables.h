// The lighting of a scene, precomputed: the shading table (per view-space normal, the specular
// term and the diffuse light colour, in the 12-bit scale where 4096 = 1.0) and the program's
// bump factor table over the same N x N grid of normals.
#pragma once

#include "scene3d/scene_record.h"

// Four 12-bit values of a shading table entry.
struct shading_entry {
  int16_t specular, red, green, blue;
};
// The two factors by which a bump gradient tilts a normal.
struct bump_factors {
  int16_t t0, t1;
};

// For the current scene: the fixed-point lighting values and the shading table (and the bump
// factor table when it is missing or of another size). Memory shortage leaves the scene
// without a table.
void rebuild_shading();
// Frees the current scene's shading table and lighting preview cache.
void free_shading_tables();

// The lights of scene on one view-space normal (nx, ny, nz).
shading_entry shade_normal(const scene_record* scene, const vec3& normal);
bump_factors bump_factor_entry(const vec3& normal);

// Bilinear lookups at a normal's x and y (x 4096, within -4096..4096): in a shading table of
// scene->shading_size entries a side, and in the bump factor table (which rebuild_shading made).
shading_entry lookup_shading(const scene_record* scene, const shading_entry* table, int32_t nx, int32_t ny);
bump_factors lookup_bump_factors(int32_t nx, int32_t ny);

// The bump factor table, none until the first rebuild_shading.
const bump_factors* bump_factor_table();
