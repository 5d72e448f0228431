// Reading textures for the renderer: the wrap rule of texel points, the raw and the as-shown
// 2 x 2 texel block around a 16.16 point, and the bilinear blends built on it.
//
// Offset wraps (brick rows and columns) move a point one period down (or right) by + shift
// texels across (or down): the texel below (x, last row) is (x + shift, 0), everywhere.
#pragma once

#include "scene3d/render/texel_source.h"

// The point brought into the image by the wrap setting; unchanged without wrap.
void wrap_texture_point(const texel_source& source, int32_t& u, int32_t& v);

// The raw block of a grid around (u, v) (texel centres at i + 0.5), wrapped or clamped.
void sample_texel_bilinear(const texel_source& source, int16_t grid, int32_t u, int32_t v, texel_block& block);
// The same block as the document shows it: mask display, layer items, wet paint.
void fetch_texel_block(const texel_source& source, int32_t u, int32_t v, texel_block& block);

// Channels x 128 (0 to 32,640), red, green, blue.
void bilerp_rgb15(const texel_block& block, int32_t rgb[3]);
// Channels in the 12-bit scale (0 to 4,080).
void sample_texel_rgb12(const texel_source& source, int32_t u, int32_t v, int16_t rgb[3]);
// Luminance of the 15-bit blend, 0 to 32,640.
int16_t bump_height_at(const texel_source& source, int32_t u, int32_t v);
// All four bytes blended.
uint32_t bilerp_packed(const texel_block& block);
uint32_t sample_texel_packed(const texel_source& source, int32_t u, int32_t v);
