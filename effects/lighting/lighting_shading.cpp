/*
 * Lights pixels by the ambient light plus each spotlight of the global ring, scaled by the
 * exposure. prepare_lights places every light over an area and derives its constants.
 * shade_light_row then sets each light's row values through start_row and steps them one column at
 * a time, so y and left must be in the coordinates of the area the lights were prepared over.
 * shade_target_rows runs it over an image with progress, and shade_preview_rows over a pixel
 * block, blending by the mask when asked.
 */
#include "effects/lighting/lighting_shading.h"

#include <cmath>

#include "effects/effect_frame.h"
#include "effects/lighting/spot_lights.h"
#include "floaters/mask_row_blends.h"
#include "imagestore/pixels/pixel_rows.h"
#include "toolbox/memory.h"

namespace {

// Rounds the byte times the light sum and exposure, clamped to 0..255: a sum of 0.3 on byte 200
// gives 60, and a sum of 1.5 gives 300, so 255.
uint32_t channel_of(float sum, uint32_t byte) {
  const float value = sum * float(byte) * lighting.exposure;
  if (value < 0.0f) return 0;
  if (value > 255.0f) return 255;
  return uint32_t(value + 0.5f);
}

// The pixel-to-source vector is (column_offset, row_offset, source_height), so its squared length
// is column_offset squared plus row_term, and negative_alignment is minus its dot product with the
// light's direction.
void start_row(int16_t y, int16_t left) {
  for (spot_light* light = first_light(); light != nullptr; light = next_light(light)) {
    light->row_offset = light->source_row - float(y);
    light->row_term = light->row_offset * light->row_offset + light->source_height_squared;
    light->negative_alignment = -((light->source_column - float(left)) * light->direction_x +
                                  light->direction_y * light->row_offset +
                                  light->source_height * light->direction_z);
    light->column_offset = light->source_column - float(left);
  }
}

}  // namespace

void prepare_lights(const Rect& area) {
  for (spot_light* light = first_light(); light != nullptr; light = next_light(light)) {
    place_light(light, area);
    prepare_light(light);
  }
}

void shade_light_row(uint32_t* row, int16_t y, int16_t left, int16_t count, const void*) {
  start_row(y, left);
  for (int16_t i = 0; i < count; ++i) {
    float red = lighting.ambient_red, green = lighting.ambient_green, blue = lighting.ambient_blue;
    for (spot_light* light = first_light(); light != nullptr; light = next_light(light)) {
      const float d2 = light->column_offset * light->column_offset + light->row_term;
      float weight = 1.0f;
      bool lit = true;
      // At the aim point c is 1 and the distance equals reach, so prepare_light's falloff makes
      // the weight exactly 1 there; a pixel at zero distance from the source keeps weight 1 and
      // counts as lit.
      if (d2 > 0.0f) {
        const float s = 1.0f / std::sqrt(d2);
        const float c = -s * light->negative_alignment;
        lit = c >= light->cos_spread;
        weight = (c - light->cos_spread) * light->falloff * light->source_height * s * s * s;
      }
      if (lit) {
        red += light->red_weight * weight;
        green += light->green_weight * weight;
        blue += light->blue_weight * weight;
      }
      // One column to the right shortens the x offset by 1 and lowers the dot product by
      // direction_x, so no square root is needed to step.
      light->column_offset -= 1.0f;
      light->negative_alignment += light->direction_x;
    }
    const uint32_t p = row[i];
    row[i] = (p & 0xFF000000u) | channel_of(red, (p >> 16) & 255) << 16 | channel_of(green, (p >> 8) & 255) << 8 |
             channel_of(blue, p & 255);
  }
}

bool shade_target_rows(image_record* image, const Rect& area, bool through_mask) {
  prepare_lights(area);
  return apply_effect_rows(image, area, through_mask, lighting_progress_message, {shade_light_row, nullptr});
}

bool shade_preview_rows(const uint32_t* source, uint32_t* destination, int16_t rows, int16_t columns,
                        bool through_mask) {
  if (rows <= 0 || columns <= 0) return true;
  // The scratch row holds the unlit pixels; after the mask blend the result is read back from it
  // into the destination.
  auto* unlit = reinterpret_cast<uint32_t*>(NewPtr(Size(columns) * 4 + 16));
  if (unlit == nullptr) return false;
  prepare_lights({0, 0, rows, columns});
  for (int16_t r = 0; r < rows; ++r) {
    const uint32_t* in = source + int32_t(r) * columns;
    uint32_t* out = destination + int32_t(r) * columns;
    copy_longs(out, in, uint16_t(columns));
    shade_light_row(out, r, 0, columns);
    if (through_mask) {
      copy_longs(unlit, in, uint16_t(columns));
      blend_row_by_alpha(unlit, out, columns, false);
      copy_longs(out, unlit, uint16_t(columns));
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(unlit));
  return true;
}
