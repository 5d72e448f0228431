// The File menu's render command: the current model, as its camera sees it, becomes a new
// untitled image document of a chosen size, optionally anti-aliased.
#pragma once

#include <cstdint>

// The oversampling factor for a result of width x height: 4, lowered while a side of the
// oversampled render would reach 8192 pixels; below 2 the size cannot be anti-aliased.
int16_t oversampling_factor(int16_t width, int16_t height);

// Renders the current scene into a new document of width x height in its own window: straight
// with neither option, else oversampled (see render_scene_oversampled). Nothing remains when
// memory runs short (message 11 when anti-aliasing) or the user cancels.
void render_model_to_image(int16_t width, int16_t height, uint8_t colour_option, uint8_t mask_option);

// The command: the render size dialog on the kept answers, then the render when confirmed.
void render_model_command();
