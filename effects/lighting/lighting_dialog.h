// Dialog 87 of Apply Lighting: a preview of the target on which lights are added by a click,
// aimed by dragging their disc and headed by dragging their handle, sliders for the current
// light, the exposure and the ambient light, colour swatches, and the lighting sets.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct effect_target;
struct image_record;

// Runs the dialog over the target; true for OK. The lights stay in the ring for the run.
bool lighting_dialog(const effect_target& target);

// The preview's size for an area of width x height fitted into a box of box_width x
// box_height: the longer side fills the box.
Point fit_lighting_preview(int16_t width, int16_t height, int16_t box_width, int16_t box_height);
// The area sampled evenly into rows x columns pixels (a preview of one row or column samples
// the area's middle).
void sample_lighting_preview(image_record* image, const Rect& area, uint32_t* pixels, int16_t rows,
                             int16_t columns);
