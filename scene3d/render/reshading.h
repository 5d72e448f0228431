// Re-shading after a texture changed: only the view pixels that show the changed texels get new
// colours. The band tables (texture_bands.h) narrow the search to the rows and columns that can
// show the rectangle; within a row only the span from its first to its last matching pixel is
// shaded and copied to the model window.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// The view rows [top, bottom) and columns [left, right) of the current scene whose bands may
// show texture rectangle (texels, bottom and right exclusive); false when none may.
bool view_rect_of_texture_rect(const Rect& texture_rect, Rect* view_rect);
// Re-shades the current scene's pixels that show texture_rect of slot (-1: of any slot with an
// image) through the current map channel. The band tables must describe the slot (or, for -1,
// the slot last marked).
void rerender_texture_rect(int16_t slot, const Rect& texture_rect);
// Every image edit reports its changed rectangle here (none: the whole image); the current
// scene's view re-shades the pixels that show it through the image's texture slot. The image's
// window, when it has one, is the current port afterwards.
void refresh_scene_rect(image_record* image, const Rect* rect);
