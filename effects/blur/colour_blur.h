// The colour blur (Command-Shift-S): the colours of the selection or the current floater
// softened by the mask blur's two passes of running-sum boxes, optionally taking pixels beyond
// an edge from the opposite edge so that a repeating texture stays seamless. On an image that
// edits its mask it blurs the mask bytes instead.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

struct colour_blur_settings {
  Fixed width = 3 << 16;  // 0 to 10,000
  uint8_t wrap = 0;
};
extern colour_blur_settings colour_blur;

constexpr int16_t colour_blur_undo_name = 127;

void blur_colors_command();
// Blurs the colour bytes (the mask bytes of an image that edits its mask) around *r; *r becomes
// the area that may have changed, clipped to the image. Message 11 when memory is short.
void blur_colors(Rect* r, Fixed width, bool wrap, image_record* image);
