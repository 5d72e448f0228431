/*
 * Precomputes lighting per view-space normal over an N x N grid of normals, with x and y each in
 * -1 to 1, and answers bilinear lookups in 4.12 fixed point. rebuild_shading must run before any
 * lookup: it converts the scene's lighting values to fixed point, reallocates the scene's table
 * when its size changed and evaluates shade_normal at every grid normal. The bump factor table is
 * a single program-wide table, not one per scene; it is rebuilt only when its size changes, so
 * lookup_bump_factors uses its own size. A memory shortage leaves the scene without a shading
 * table.
 */
#include "scene3d/render/shading_tables.h"

#include <algorithm>
#include <cmath>

#include "scene3d/scene_hooks.h"
#include "toolbox/memory.h"

namespace {

// Made once, kept for the run; remade only for another size.
bump_factors* the_bump_factors = nullptr;
// 0 while no bump factor table exists.
int16_t bump_factor_size = 0;

// Specular powers smaller than this are flushed to zero instead of being squared further.
constexpr double smallest_normal_float = 1.1754943508222875e-38;

template <typename Entry>
Entry* new_table(Size entries, Size extra_bytes) {
  const Size bytes = entries * Size(sizeof(Entry));
  // The memory check covers extra_bytes beyond the table, but only the table itself is allocated.
  if (!scene_ensure_memory(bytes + extra_bytes)) return nullptr;
  return reinterpret_cast<Entry*>(NewPtr(bytes));
}

void dispose(Ptr& block) {
  if (block) DisposePtr(block);
  // Nulled after freeing, so a second call does nothing.
  block = nullptr;
}

void free_bump_factors() {
  if (the_bump_factors) DisposePtr(reinterpret_cast<Ptr>(the_bump_factors));
  the_bump_factors = nullptr;
  bump_factor_size = 0;
}

// The normal of grid cell (x, y): on the front of the unit sphere, or the horizontal normal in
// that direction outside the disc.
vec3 grid_normal(float x, float x2, float y, float y2) {
  // For x 0 and y 0 this gives (0, 0, 1); for x 0.6 and y 0.8, s is 0 and the result is (0.6, 0.8,
  // 0); at the corner (1, 1) it is about (0.707, 0.707, 0).
  const float s = 1 - y2 - x2;
  if (s > 0) return {x, y, std::sqrt(s)};
  const float r = std::sqrt(x2 + y2);
  return {x / r, y / r, 0};
}

// 4.12 fixed point, held to the range of 16 bits (the lighting's values come from files).
int16_t fixed12(double x) {
  // 1.0 becomes 4096 and 0.5 becomes 2048; 9.0 would be 36864 and is clamped to 32767; NaN gives
  // 0; truncation is toward zero.
  const double scaled = std::trunc(x * 4096);
  return std::isnan(scaled) ? 0 : int16_t(std::clamp(scaled, -32768.0, 32767.0));
}

// Lookup of one of the tables: blended between rows, then between columns.
template <typename Entry, typename Blend>
Entry bilinear_lookup(const Entry* table, int32_t size, int32_t half, int32_t nx, int32_t ny, Blend blend) {
  // With size 33 and half 16, nx 2048 gives fx 32768, column 8 + 16 = 24 and fraction 0; nx -100
  // gives fx -1600, which shifts down to -1, column 15 and fraction 2496.
  int32_t fy = ny * half, fx = nx * half;
  // At exactly 4096 the index would be the last entry and a[1] or a[size] would read past it;
  // stepping back one gives column 31 with fraction 4095 in a 33-wide table.
  if (ny == 4096) --fy;
  if (nx == 4096) --fx;
  const int32_t row = (fy >> 12) + half, column = (fx >> 12) + half;
  const int32_t y_fraction = fy & 0xFFF, x_fraction = fx & 0xFFF;
  const Entry* a = table + row * size + column;
  // Rows are blended first, using the entries of the next table row, then the two results across
  // columns.
  const Entry left = blend(a[0], a[size], y_fraction);
  const Entry right = blend(a[1], a[size + 1], y_fraction);
  return blend(left, right, x_fraction);
}

// The fraction is out of 4096: lerp12(0, 4096, 1024) is 1024.
int16_t lerp12(int32_t a, int32_t b, int32_t fraction) { return int16_t(a + (((b - a) * fraction) >> 12)); }

}  // namespace

shading_entry shade_normal(const scene_record* scene, const vec3& n) {
  const camera_record& camera = scene->camera;
  // The view-space normal is turned into world space along the camera's axes.
  const vec3 world = n.x * camera.right + n.y * camera.true_up + n.z * camera.view_dir;
  double specular = 0, colour[3] = {0, 0, 0};
  for (int16_t i = 0; i < scene->light_count; ++i) {
    const light_record& light = scene->lights[i];
    const double d = vec3_dot(light.direction, world);
    // Diffuse light comes only from lights on the normal's side.
    if (d >= 0)
      for (int c = 0; c < 3; ++c) colour[c] += light.intensity * d * light.light_color[c];
    const vec3 half = light.direction + camera.view_dir;
    const double s = vec3_dot(half, world);
    if (s < 0) continue;
    const double hh = vec3_dot(half, half);
    // q is the squared dot of the normalized half vector with the normal; each step below squares
    // it again, so with 3 steps and cosine c the result is c to the 16th power.
    double q = hh > 0 ? s * s / hh : 0;
    for (uint16_t k = 0; k < light.exponent_steps; ++k) {
      q *= q;
      if (q < smallest_normal_float) {
        q = 0;
        break;
      }
    }
    specular += light.intensity * q;
  }
  const double scale = scene->lighting_scale;
  // Specular and colour are scaled by lighting_scale before the 4.12 conversion.
  return {fixed12(scale * specular), fixed12(colour[0] * scale), fixed12(colour[1] * scale),
          fixed12(colour[2] * scale)};
}

bump_factors bump_factor_entry(const vec3& n) {
  // For n = (0, 0, 1), t is (1, 0, 0) and b is (0, 1, 0), so both factors are 4096.
  vec3 t = vec3_cross(vec3{0, 1, 0}, n);
  vec3_normalize(t);
  const vec3 b = vec3_cross(n, t);
  const int16_t factor = fixed12(double(b.y) * t.x);
  return {factor, factor};
}

void rebuild_shading() {
  scene_record* scene = current_scene();
  if (!scene) return;
  const int32_t n = scene->shading_size;
  // The fixed-point lighting values are updated even when no table ends up being built.
  scene->lighting_scale_fixed = fixed12(scene->lighting_scale);
  for (int c = 0; c < 3; ++c) scene->ambient_fixed[c] = fixed12(scene->ambient[c]);
  // The table's centre index: 16 for 33 entries a side.
  scene->shading_half = int16_t((n - 1) / 2);
  // At least 2 entries a side are needed, since the grid step divides by n - 1.
  if (n < 2) {
    dispose(scene->shading_table);
    return;
  }
  const Size entries = Size(n) * n;

  const Size table_bytes = entries * Size(sizeof(shading_entry));
  // A table of the same byte size is reused; any other size is freed and made again.
  if (scene->shading_table && GetPtrSize(scene->shading_table) != table_bytes) dispose(scene->shading_table);
  if (!scene->shading_table)
    scene->shading_table = reinterpret_cast<Ptr>(new_table<shading_entry>(entries, 2 * 4 * n + 128000));
  if (!scene->shading_table) return;

  bool bump_made = false;
  // bump_made decides whether the grid loop fills the bump table; an existing table of the right
  // size is left as it is.
  if (!the_bump_factors || bump_factor_size != n) {
    free_bump_factors();
    the_bump_factors = new_table<bump_factors>(entries, 128000);
    if (!the_bump_factors) {
      // A failed bump table also drops the shading table, so the scene cannot render.
      dispose(scene->shading_table);
      return;
    }
    bump_factor_size = int16_t(n);
    bump_made = true;
  }

  auto* squares = reinterpret_cast<float*>(NewPtr(n * Size(sizeof(float))));
  if (!squares) {
    dispose(scene->shading_table);
    free_bump_factors();
    return;
  }
  // With n = 3 the step is 1 and the grid coordinates are -1, 0 and 1.
  const float step = 2.0f / float(n - 1);
  for (int32_t i = 0; i < n; ++i) {
    const float x = -1 + float(i) * step;
    squares[i] = x * x;
  }
  auto* table = reinterpret_cast<shading_entry*>(scene->shading_table);
  for (int32_t j = 0; j < n; ++j) {
    const float y = -1 + float(j) * step;
    for (int32_t i = 0; i < n; ++i) {
      // Table row j holds y and column i holds x, which matches the row-then-column order of
      // bilinear_lookup.
      const vec3 normal = grid_normal(-1 + float(i) * step, squares[i], y, squares[j]);
      table[j * n + i] = shade_normal(scene, normal);
      if (bump_made) the_bump_factors[j * n + i] = bump_factor_entry(normal);
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(squares));
}

void free_shading_tables() {
  scene_record* scene = current_scene();
  if (!scene) return;
  dispose(scene->shading_table);
  dispose(scene->lighting_preview_cache);
}

shading_entry lookup_shading(const scene_record* scene, const shading_entry* table, int32_t nx, int32_t ny) {
  return bilinear_lookup(table, scene->shading_size, scene->shading_half, nx, ny,
                         [](const shading_entry& a, const shading_entry& b, int32_t f) {
                           return shading_entry{lerp12(a.specular, b.specular, f), lerp12(a.red, b.red, f),
                                                lerp12(a.green, b.green, f), lerp12(a.blue, b.blue, f)};
                         });
}

bump_factors lookup_bump_factors(int32_t nx, int32_t ny) {
  // Uses the bump table's own size, which may differ from the current scene's shading_size; the
  // table must already have been made by rebuild_shading.
  return bilinear_lookup(the_bump_factors, bump_factor_size, (bump_factor_size - 1) / 2, nx, ny,
                         [](const bump_factors& a, const bump_factors& b, int32_t f) {
                           return bump_factors{lerp12(a.t0, b.t0, f), lerp12(a.t1, b.t1, f)};
                         });
}

const bump_factors* bump_factor_table() { return the_bump_factors; }
