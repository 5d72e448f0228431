// Whole rows of packed pixels blended onto others: by one weight, or by a curve of the source's
// mask byte through the density tables.
#pragma once

#include <cstdint>

// Each destination pixel becomes blend_pixels(destination, source, weight): the colour moved
// toward the source by the 16-bit weight, mask byte 0.
void blend_row_pixels(uint32_t* destination, const uint32_t* source, int16_t count, uint16_t weight);
// The same, each destination pixel keeping its mask byte.
void blend_row_pixels_keep_mask(uint32_t* destination, const uint32_t* source, int16_t count, uint16_t weight);

// The brush setting (0 to 65535; 65535 counts as 65536) that shapes the blend curve; the brush
// engine sets it.
extern int32_t curve_setting;

// Pixels 0, stride, 2 x stride ... of both rows: each non-zero source pixel adds its dye to the
// destination's, in the strength the curve gives its mask byte; the destination's mask byte
// stays. Nothing changes while the curve's table or the density tables are missing.
void blend_row_by_curve(uint32_t* destination, const uint32_t* source, int16_t count, int16_t stride);
// The curve's table for the current setting: 256 strengths by mask byte, 256 where the byte is
// 64 to 67; none when its block cannot be had.
const uint16_t* build_blend_curve();
