/*
 * Works out the colour of one view pixel and packs it with a mask byte of 0 for the model or 0xFF
 * for the background. A table indexed by the scene's render mode picks one of three procedures.
 * Full shading starts from the material colour and may tilt the normal by the bump channel. It
 * then replaces the colour by the colour channel's texel, mixes in the reflected environment,
 * applies the shading table's light and adds the glow channel. Quick shading uses only the table
 * and the material factors. Outlined shading paints the ring round selected objects red and passes
 * every other pixel to full shading. All components stay in the 12-bit scale until pack_rgb12.
 */
#include "scene3d/render/render_procs.h"

#include <algorithm>
#include <cmath>

#include "scene3d/render/render_hooks.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/render/texel_sampling.h"
#include "scene3d/render/texture_images.h"

namespace {

constexpr uint32_t background_mask = 0xFF000000;
// The order must match the mode values render_outlined = 0, render_full = 1 and render_quick = 2,
// because scene_render_proc indexes this table by render_mode.
constexpr view_render_proc render_procs[] = {shade_view_pixel_outlined, shade_view_pixel, shade_view_pixel_quick};

// Object 0 and any number at or past the capacity count as background, so scene->objects is never
// indexed with them.
bool is_background(uint8_t object) { return object == 0 || object >= scene_object_capacity; }

// A map channel takes part when it has a UV set and its slot holds a readable image.
struct channel_texture {
  texel_source source;
  int16_t slot, uv_set;
};

// slot and uv_set are filled even on rejection, but source only when the result is true. uv_set is
// range-checked because it indexes the pixel's uv array.
bool channel_takes_part(const scene_record* scene, const object_record& object, int channel,
                        channel_texture& texture) {
  texture.slot = object.channel_slot[channel];
  texture.uv_set = object.channel_uv_set[channel];
  if (texture.uv_set < 0 || texture.uv_set >= map_channels || texture.slot < 0 || texture.slot >= scene_texture_slots)
    return false;
  return texture_texels(scene->texture_slots[texture.slot].image, texture.source);
}

// Full shading passes scaled true and quick shading passes false, so quick shading always reads
// the window-sized buffer directly.
uint32_t background_pixel(const scene_record* scene, int32_t row, int32_t column, bool scaled) {
  if (!scene->background_buffer || !scene->background_shown) return scene->background_color | background_mask;
  texel_source source;
  if (scaled && scene->render_source_width != 0) {
    // The background buffer has the window's size, not the render's: only the image can serve.
    if (!texture_texels(scene->background_image, source)) return scene->background_color | background_mask;
    // The ratios are source pixels per target pixel in 16.16. A source height of 600 for a target
    // of 1200 gives 32768, half a source row per image row. The row is offset by render_band_row
    // so that each band samples its own part of the image.
    const int32_t v_ratio = int32_t((int64_t(scene->render_source_height) << 16) / scene->render_target_height);
    const int32_t u_ratio = int32_t((int64_t(scene->render_source_width) << 16) / scene->pixel_width);
    return sample_texel_packed(source, v_ratio * (scene->render_band_row + row), u_ratio * column) | background_mask;
  }
  return scene->background_buffer[row * scene->pixel_width + column] | background_mask;
}

// Rounds 0..4096 onto 0..255: 2048 gives (522240 + 2048) >> 12 = 128, 4096 gives 255, and negative
// or oversized values clamp to 0 or 255.
int32_t to_byte(int32_t x) { return std::clamp((x * 255 + 2048) >> 12, 0, 255); }

// The environment (the scene's reflection image, else the current pattern) reflected by the
// normal, mixed into colour by the reflectivity (and the reflection channel's strength).
void reflect(const scene_record* scene, const object_record& object, const view_pixel_record& pixel, int32_t r,
             int32_t nx, int32_t ny, int32_t colour[3]) {
  image_record* environment = scene->reflection_image;
  if (!environment) environment = render_hooks.current_pattern_image();
  texel_source source;
  if (!texture_texels(environment, source)) return;
  // (nx + 4096) * 8 runs from 0 to 65536, so eu spans 0 to width x 65536 as nx goes from -4096 to
  // 4096. ny is inverted, so an upward normal samples the top of the environment.
  const int32_t eu = source.width * (nx + 4096) * 8, ev = source.height * (4096 - ny) * 8;
  channel_texture strength;
  if (channel_takes_part(scene, object, channel_reflection, strength)) {
    const int32_t s = bump_height_at(strength.source, pixel.uv[strength.uv_set][0], pixel.uv[strength.uv_set][1]);
    // The strength channel scales the reflectivity: r = 4096 with s = 16384 gives weight 2048, a
    // half mix.
    const int32_t weight = (r * s) >> 15;
    int16_t e[3];
    // An installed bilinear hook takes over sampling on this path only. shading_texture_copies
    // makes no copies then, so the rows are shaded on one thread.
    if (!still_default(render_hooks, &render_hooks_table::sample_bilinear_rgb16)) {
      uint16_t wide[3];
      render_hooks.sample_bilinear_rgb16(environment, eu, ev, wide);
      for (int c = 0; c < 3; ++c) e[c] = int16_t(wide[c]);
    } else {
      sample_texel_rgb12(source, eu, ev, e);
    }
    // Moves each component toward the environment by weight / 4096; a weight of 4096 replaces the
    // colour outright.
    for (int c = 0; c < 3; ++c) colour[c] += ((e[c] - colour[c]) * weight) >> 12;
    return;
  }
  int16_t e[3];
  sample_texel_rgb12(source, eu, ev, e);
  for (int c = 0; c < 3; ++c) colour[c] += ((e[c] - colour[c]) * r) >> 12;
}

// Diffuse light times the colour plus ambient, as the shading table gives it.
void light(const scene_record* scene, const material_record& material, int32_t nx, int32_t ny,
           const int32_t* highlight_strength, int32_t colour[3]) {
  // received = light x diffuse / 4096 + ambient scales the colour. A light of 4096, a diffuse of
  // 2048 and no ambient halve it.
  const shading_entry s = lookup_shading(scene, reinterpret_cast<const shading_entry*>(scene->shading_table), nx, ny);
  const int32_t lights[3] = {s.red, s.green, s.blue};
  const int32_t d = material.diffuse_fixed, h = material.highlight_fixed;
  for (int c = 0; c < 3; ++c) {
    const int32_t received = (d != 0 ? (lights[c] * d) >> 12 : 0) + scene->ambient_fixed[c];
    colour[c] = (received * colour[c]) >> 12;
  }
  if (s.specular == 0 || h == 0) return;
  // The highlight is added equally to all three components after the colour is scaled, so the
  // material colour does not tint it. The highlight channel's strength scales it further, shifted
  // by 15.
  const int32_t t = highlight_strength ? (((s.specular * *highlight_strength) >> 15) * h) >> 12 : (h * s.specular) >> 12;
  for (int c = 0; c < 3; ++c) colour[c] += t;
}

}  // namespace

void set_view_render_proc(scene_record* scene, int16_t mode) {
  // An out-of-range mode is ignored, which keeps the render_procs index valid.
  if (mode >= render_outlined && mode <= render_quick) scene->render_mode = mode;
}

view_render_proc scene_render_proc(const scene_record* scene) { return render_procs[scene->render_mode]; }

uint32_t pack_rgb12(const int32_t rgb[3]) {
  return uint32_t(to_byte(rgb[0])) << 16 | uint32_t(to_byte(rgb[1])) << 8 | uint32_t(to_byte(rgb[2]));
}

uint32_t shade_view_pixel(scene_record* scene, int32_t row, int32_t column, view_pixel_record* above,
                          view_pixel_record* pixel, view_pixel_record* below) {
  // Tested before scene->objects is indexed by pixel->object.
  if (is_background(pixel->object)) return background_pixel(scene, row, column, true);
  const object_record& object = scene->objects[pixel->object];
  const material_record& material = scene->materials[object.material];

  int32_t nx = pixel->normal_x, ny = pixel->normal_y;
  channel_texture texture;
  if (channel_takes_part(scene, object, channel_bump, texture))
    bump_normal(scene, row, column, above, pixel, below, texture.slot, texture.uv_set, nx, ny);

  // A colour channel texel replaces the material colour rather than multiplying it.
  int32_t colour[3] = {material.color_fixed[0], material.color_fixed[1], material.color_fixed[2]};
  if (channel_takes_part(scene, object, channel_colour, texture)) {
    int16_t texel[3];
    sample_texel_rgb12(texture.source, pixel->uv[texture.uv_set][0], pixel->uv[texture.uv_set][1], texel);
    std::copy(texel, texel + 3, colour);
  }
  // Reflection is mixed in before lighting, so the reflected environment is lit too.
  if (material.reflectivity_fixed != 0) reflect(scene, object, *pixel, material.reflectivity_fixed, nx, ny, colour);

  // With unlit_option the colour keeps the material, texture and reflection values without light
  // or ambient.
  if (!scene->unlit_option) {
    int32_t strength;
    const bool has_strength = channel_takes_part(scene, object, channel_highlight, texture);
    if (has_strength)
      strength = bump_height_at(texture.source, pixel->uv[texture.uv_set][0], pixel->uv[texture.uv_set][1]);
    light(scene, material, nx, ny, has_strength ? &strength : nullptr, colour);
  }
  // Glow is added after lighting, so light does not dim it; sums above 4096 are clamped in
  // pack_rgb12.
  if (channel_takes_part(scene, object, channel_glow, texture)) {
    int16_t glow[3];
    sample_texel_rgb12(texture.source, pixel->uv[texture.uv_set][0], pixel->uv[texture.uv_set][1], glow);
    for (int c = 0; c < 3; ++c) colour[c] += glow[c];
  }
  return pack_rgb12(colour);
}

uint32_t shade_view_pixel_quick(scene_record* scene, int32_t row, int32_t column, view_pixel_record*,
                                view_pixel_record* pixel, view_pixel_record*) {
  if (is_background(pixel->object)) return background_pixel(scene, row, column, false);
  const material_record& material = scene->materials[scene->objects[pixel->object].material];
  const shading_entry s = lookup_shading(scene, reinterpret_cast<const shading_entry*>(scene->shading_table),
                                         pixel->normal_x, pixel->normal_y);
  const int32_t lights[3] = {s.red, s.green, s.blue};
  const int32_t d = material.diffuse_fixed, h = material.highlight_fixed;
  int32_t colour[3];
  for (int c = 0; c < 3; ++c) {
    // Without a material colour, the result is the received light itself, as if the colour were
    // 4096.
    colour[c] = (d != 0 ? (lights[c] * d) >> 12 : 0) + scene->ambient_fixed[c];
    if (s.specular != 0 && h != 0) colour[c] += (h * s.specular) >> 12;
  }
  return pack_rgb12(colour);
}

uint32_t shade_view_pixel_outlined(scene_record* scene, int32_t row, int32_t column, view_pixel_record* above,
                                   view_pixel_record* pixel, view_pixel_record* below) {
  if (is_selection_outline_pixel(scene, row, column, above, pixel, below)) {
    // The top bit of mark records an outline pixel; any other pixel has it cleared, so the bit
    // reflects only this render.
    pixel->mark |= 0x80;
    // Red with mask byte 0, so the ring counts as model, not background.
    return 0xFF0000;
  }
  pixel->mark &= 0x7F;
  return shade_view_pixel(scene, row, column, above, pixel, below);
}

void bump_normal(const scene_record* scene, int32_t row, int32_t column, const view_pixel_record* above,
                 const view_pixel_record* pixel, const view_pixel_record* below, int16_t slot, int16_t uv_set,
                 int32_t& nx, int32_t& ny) {
  // Starts from the unbumped normal, so every early return leaves it unchanged.
  nx = pixel->normal_x;
  ny = pixel->normal_y;
  const texture_slot& bump = scene->texture_slots[slot];
  texel_source source;
  if (!texture_texels(bump.image, source)) return;
  const auto height = [&](const view_pixel_record* p) {
    return int32_t(bump_height_at(source, p->uv[uv_set][0], p->uv[uv_set][1]));
  };
  // A neighbour counts only if it exists and shows the same object. The left and right records are
  // the adjacent entries of the same row.
  const auto same_object = [&](const view_pixel_record* p) { return p && p->object == pixel->object; };
  const bool has_below = row < scene->pixel_height - 1 && same_object(below);
  const bool has_above = row >= 1 && same_object(above);
  const bool has_right = column < scene->pixel_width - 1 && same_object(pixel + 1);
  const bool has_left = column >= 1 && same_object(pixel - 1);
  // Needs at least one vertical and one horizontal neighbour; otherwise the gradient is undefined
  // and the normal stays.
  if (!(has_below || has_above) || !(has_right || has_left)) return;

  const int32_t h0 = height(pixel);
  // Forward differences are used where the below or right neighbour qualifies, else backward
  // differences from above or left.
  int32_t dv = has_below ? height(below) - h0 : h0 - height(above);
  int32_t du = has_right ? height(pixel + 1) - h0 : h0 - height(pixel - 1);
  // k = pixels_per_unit x 128: pixels_per_unit 32 gives 4096, and the next lines then scale du and
  // dv by 4096 / 32768, one eighth.
  const int32_t k = int32_t(std::trunc(double(scene->camera.pixels_per_unit) / 32 * 65536 + 0.5)) >> 4;
  du = int32_t((int64_t(du) * k) >> 15);
  dv = int32_t((int64_t(dv) * k) >> 15);
  const bump_factors t = lookup_bump_factors(nx, ny);
  const int32_t a = bump.amount_fixed;
  // The amount and the table factors are 12-bit. dv is subtracted because rows run downward, and
  // both results are kept within -4096..4096.
  nx = std::clamp(nx + ((((a * du) >> 12) * t.t0) >> 12), -4096, 4096);
  ny = std::clamp(ny - ((((a * dv) >> 12) * t.t1) >> 12), -4096, 4096);
}

bool is_selection_outline_pixel(const scene_record* scene, int32_t row, int32_t column,
                                const view_pixel_record* above, const view_pixel_record* pixel,
                                const view_pixel_record* below) {
  const auto selected = [&](const view_pixel_record* p) {
    return p->object != 0 && p->object < scene_object_capacity && scene->objects[p->object].selected;
  };
  // A pixel that shows a selected object is never part of the ring, which lies outside the
  // objects.
  if (selected(pixel)) return false;
  // above and below may be null on the first and last rows, hence the pointer checks besides the
  // row bounds.
  return (row > 0 && above && selected(above)) || (row < scene->pixel_height - 1 && below && selected(below)) ||
         (column > 0 && selected(pixel - 1)) || (column < scene->pixel_width - 1 && selected(pixel + 1));
}
