/*
 * Builds and uses the lighting table for Surface Texture. build_emap evaluates shade_normal at
 * every grid normal and stores the results in emap.table, which stays allocated from one build to
 * the next. emap_lookup blends the four entries around a normal, and emap_shade_pixel and
 * draw_emap_sphere turn those values into packed 0x00RRGGBB colours. Everything reads the global
 * emap, so lights must exist and build_emap must have succeeded before emap_shade_pixel is used.
 */
#include "effects/surface_texture/emap.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "brush/clone_source.h"
#include "imagestore/image/image_record.h"
#include "imagestore/sampling/bilinear.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

emap_state emap;

namespace {

constexpr float tiny = 1e-10f;
constexpr const char* no_memory_text = "Not enough memory for emap";

// Gives the entry for one unit normal. Diffuse light is added only from lights on the normal's
// side. The highlight uses the half vector between the light and the viewer at +z: e squared over
// the squared length of h is the squared cosine of their angle. Squaring it exponent_steps more
// times raises that cosine to 2^(steps + 1), and the loop stops early once the value drops below
// tiny.
emap_entry shade_normal(float nx, float ny, float nz) {
  float specular = 0, red = 0, green = 0, blue = 0;
  for (int16_t i = 0; i < emap.light_count; ++i) {
    const emap_light& light = emap.lights[i];
    const float d = light.direction_x * nx + light.direction_y * ny + light.direction_z * nz;
    if (d >= 0) {
      const float t = light.intensity * d;
      red += t * light.red;
      green += t * light.green;
      blue += t * light.blue;
    }
    const float hx = light.direction_x, hy = light.direction_y, hz = light.direction_z + 1.0f;
    const float e = hx * nx + hy * ny + hz * nz;
    if (e < 0) continue;
    float s = e * e;
    if (s < tiny) continue;
    s = s / (hx * hx + hy * hy + hz * hz);
    for (int16_t k = 0; k < light.exponent_steps && s >= tiny; ++k) s = s * s;
    if (s >= tiny) specular += light.intensity * s;
  }
  // Every field is scaled by emap.scale into 4.12, where 4096 stands for 1.0.
  const float f = emap.scale * 4096.0f;
  return {int16_t(emap.scale * 4096.0f * specular), int16_t(red * f), int16_t(green * f), int16_t(blue * f)};
}

// Wants room for twice the table and a row buffer, plus 128000 spare bytes, beyond what FreeMem
// reports. It fails only when the tile store cannot free the shortfall less 64000; otherwise it
// purges tiles for the full shortfall.
bool memory_for_table() {
  const Size need = 2 * (emap_size * 4 + emap_size * emap_size * 8) + 128000 - FreeMem();
  if (need > 0) {
    if (tile_free_bytes() < need - 64000) return false;
    purge_tiles(need);
  }
  return true;
}

// Linear blend with f in 4.12: a = 0, b = 4096, f = 2048 gives 2048.
int32_t mix(int32_t a, int32_t b, int32_t f) { return a + ((b - a) * f >> 12); }

// Rounds a 4.12 channel to a byte: 4096 gives (1044480 + 2048) >> 12 = 255, 2048 gives 128, and
// negative values give 0.
int32_t channel_byte(int32_t c) { return std::clamp((c * 255 + 2048) >> 12, 0, 255); }

}  // namespace

// Does nothing once any light exists, so lights the user set are kept.
void init_emap_lighting() {
  if (emap.light_count != 0) return;
  emap.ambient_red = emap.ambient_green = emap.ambient_blue = 0.01f;
  emap.scale = std::bit_cast<float>(0x3FB4FDF4u);
  add_emap_light(std::bit_cast<float>(0x3F933333u), -4, 4, 4, 1, 1, 1, 4);
}

void add_emap_light(float intensity, float x, float y, float z, float red, float green, float blue,
                    int16_t exponent_steps) {
  if (emap.light_count >= most_emap_lights) return;
  float length = std::sqrt(x * x + y * y + z * z);
  // A zero vector keeps its zero components rather than dividing by zero.
  if (length == 0) length = 1;
  emap.lights[emap.light_count++] = {0, exponent_steps, intensity, x / length, y / length, z / length, red, green, blue};
}

bool build_emap() {
  emap.ambient12[0] = int16_t(emap.ambient_red * 4096.0f);
  emap.ambient12[1] = int16_t(emap.ambient_green * 4096.0f);
  emap.ambient12[2] = int16_t(emap.ambient_blue * 4096.0f);
  // Spreads 65 samples across -1 to 1 with a step of 1/32. That step is exact in float, so the
  // running u and v reach 1 without drift.
  const float step = 2.0f / float(emap_size - 1);
  if (emap.table == nullptr) {
    if (memory_for_table())
      emap.table = reinterpret_cast<emap_entry*>(NewPtr(Size(emap_size) * emap_size * sizeof(emap_entry)));
    if (emap.table == nullptr) {
      debug_message(no_memory_text);
      return false;
    }
  }
  // Squared u values are reused for every row. Failing to get this buffer also frees the table, so
  // no stale or partial table is left.
  auto* squares = reinterpret_cast<float*>(NewPtr(Size(emap_size) * sizeof(float)));
  if (squares == nullptr) {
    DisposePtr(reinterpret_cast<Ptr>(emap.table));
    emap.table = nullptr;
    debug_message(no_memory_text);
    return false;
  }
  float u = -1.0f;
  for (int16_t i = 0; i < emap_size; ++i, u += step) squares[i] = u * u;
  emap_entry* entry = emap.table;
  float v = -1.0f;
  for (int16_t j = 0; j < emap_size; ++j, v += step) {
    u = -1.0f;
    for (int16_t i = 0; i < emap_size; ++i, u += step) {
      // Row j holds v, counted upward from -1, and column i holds u. Grid points outside the unit
      // disc get the normal on the rim in their direction, with z = 0. u and v are never both 0
      // there, so length is never 0.
      const float r = 1.0f - squares[j] - squares[i];
      if (r > 0) {
        *entry++ = shade_normal(u, v, std::sqrt(r));
      } else {
        const float length = std::sqrt(u * u + v * v);
        *entry++ = shade_normal(u / length, v / length, 0);
      }
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(squares));
  return true;
}

emap_entry emap_lookup(const emap_entry* table, int16_t x, int16_t y) {
  // Scales each coordinate to table units: x = 2048 gives pu = 65536, column 48, fraction 0.
  // Negative values use arithmetic shift and mask: x = -100 gives pu = -3200, column 31, fraction
  // 896.
  int32_t pu = int32_t(std::clamp<int16_t>(x, -4096, 4096)) * emap_radius;
  int32_t pv = int32_t(std::clamp<int16_t>(y, -4096, 4096)) * emap_radius;
  // At +4096 the index would be 64, and its +1 neighbour would fall outside the table. Stepping
  // back one unit uses column 63 with fraction 4095 instead.
  if (x >= 4096) --pu;
  if (y >= 4096) --pv;
  const int32_t c = (pu >> 12) + emap_radius, r = (pv >> 12) + emap_radius;
  const int32_t fu = pu & 0xFFF, fv = pv & 0xFFF;
  const emap_entry& a = table[r * emap_size + c];
  const emap_entry& b = table[r * emap_size + c + 1];
  const emap_entry& a2 = table[(r + 1) * emap_size + c];
  const emap_entry& b2 = table[(r + 1) * emap_size + c + 1];
  // Blends each field down the rows first, then across the columns.
  auto field = [&](int16_t emap_entry::*f) {
    return int16_t(mix(mix(a.*f, a2.*f, fv), mix(b.*f, b2.*f, fv), fu));
  };
  return {field(&emap_entry::specular), field(&emap_entry::red), field(&emap_entry::green), field(&emap_entry::blue)};
}

uint32_t emap_shade_pixel(int16_t x, int16_t y, const surface_amounts& amounts, const int16_t colour[3]) {
  const emap_entry e = emap_lookup(emap.table, x, y);
  const int16_t diffuse[3] = {e.red, e.green, e.blue};
  int32_t c[3];
  // Diffuse light is weighted by the surface's diffuse amount and then by the pixel colour. The
  // colour is a byte times 16, so 255 counts as 4080.
  for (int i = 0; i < 3; ++i) c[i] = ((diffuse[i] * amounts.diffuse) >> 12) * colour[i] >> 12;
  for (int i = 0; i < 3; ++i) c[i] += emap.ambient12[i];
  if (amounts.reflection != 0 && clone_source_image != nullptr) {
    uint16_t sample[3];
    // Maps the normal onto the whole clone source as 16.16: x of -4096 to 4096 runs across the
    // width, and y is flipped so that +4096 is the top row.
    sample_bilinear_rgb16(clone_source_image, Fixed((int32_t(x) + 4096) * clone_source_image->width * 8),
                          Fixed((4096 - int32_t(y)) * clone_source_image->height * 8), sample);
    // Moves each channel toward the sample by the reflection fraction.
    for (int i = 0; i < 3; ++i) c[i] += (int32_t(sample[i]) - c[i]) * amounts.reflection >> 12;
  }
  if (e.specular != 0 && amounts.highlight != 0) {
    // The highlight is added equally to all three channels.
    const int32_t h = amounts.highlight * e.specular >> 12;
    for (int32_t& each : c) each += h;
  }
  return uint32_t(channel_byte(c[0])) << 16 | uint32_t(channel_byte(c[1])) << 8 | uint32_t(channel_byte(c[2]));
}

void draw_emap_sphere(uint32_t* pixels, int16_t height, int16_t width, const emap_entry* table, int16_t gain) {
  // Keeps the centre at least 1 so the divisions below cannot be by zero on tiny maps.
  const int32_t cx = std::max((width - 1) / 2, 1), cy = std::max((height - 1) / 2, 1);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t fx = (x - cx) * 4096 / cx, fy = (cy - y) * 4096 / cy;
      uint32_t& out = pixels[y * width + x];
      // Pixels outside the unit disc, or every pixel when there is no table, are black.
      if (table == nullptr || fx * fx + fy * fy > 4096 * 4096) {
        out = 0;
        continue;
      }
      const emap_entry e = emap_lookup(table, int16_t(fx), int16_t(fy));
      const int32_t s = e.specular * gain >> 12;
      auto channel = [&](int16_t d) { return uint32_t(std::clamp((s + (d * gain >> 12)) * 255 >> 12, 0, 255)); };
      out = channel(e.red) << 16 | channel(e.green) << 8 | channel(e.blue);
    }
  }
}

// Looks for the largest channel-plus-highlight sum, which is what draw_emap_sphere adds before
// scaling.
int16_t emap_peak_gain(const emap_entry* table) {
  if (table == nullptr) return 0;
  int32_t most = 0;
  for (int32_t i = 0; i < emap_size * emap_size; ++i) {
    const emap_entry& e = table[i];
    most = std::max({most, e.red + e.specular, e.green + e.specular, e.blue + e.specular});
  }
  if (most <= 0) return 4096;
  // Makes most * gain >> 12 equal 4096: a most of 8192 gives 2048. Sums below 513 would overflow
  // int16_t and are capped.
  return int16_t(std::min<int32_t>(16777216 / most, INT16_MAX));
}
