// Soft shadows: drop shadows, bevels and sunken edges drawn in software into a pic that holds
// one window rectangle (the clip Rect: pixel (0, 0) of the pic is its top-left). Darkening
// scales red, green and blue by a 12-bit factor from a smooth falloff; an inverted call
// lightens the same shape. Strength is a fraction, 65536 full.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The falloff curve: 512 entries, 4096 x (1 - 3x^2 + 2x^3) at x = i / 512, made once.
const uint16_t* shadow_falloff_table();

// The Rect offset by (dh, dv) and grown by blur / 2: corners, edge bands blur deep and, when
// twice the blur is less than its height and width, a flat interior.
void soft_shadow(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, uint32_t strength, Handle pic,
                 const Rect* clip, uint8_t invert);
// A highlight offset by (dh, dv), then a shadow offset by (-dh, -dv).
void soft_bevel(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, uint32_t strength, Handle pic,
                const Rect* clip);
// Falloff bands depth deep inside the Rect's top and left edges.
void inner_shadow(const Rect* rect, int16_t depth, uint32_t strength, Handle pic, const Rect* clip, uint8_t invert);
// One falloff over the whole Rect from its top row down (or its left column rightward).
void top_edge_shadow(const Rect* rect, uint32_t strength, Handle pic, const Rect* clip);
void left_edge_shadow(const Rect* rect, uint32_t strength, Handle pic, const Rect* clip);

// What a shadow or bevel covers.
void shadow_extent(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, Rect* out);
void bevel_extent(const Rect* rect, int16_t dh, int16_t dv, int16_t blur, Rect* out);
