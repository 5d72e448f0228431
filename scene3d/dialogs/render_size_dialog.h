// The render size dialog (618): the width and height (10 to 4000 pixels) of an image rendered
// from the current model, and the two options of the rendering.
#pragma once

#include <cstdint>

enum : int16_t { render_size_dialog_id = 618 };

// The answers last confirmed: width, height, the colour option and the mask option.
struct render_size_answers {
  int16_t width;
  int16_t height;
  uint8_t colour_option;
  uint8_t mask_option;
};
extern render_size_answers last_render_size;

// True when confirmed (the answers then stored); false when cancelled or not made.
bool render_size_dialog(render_size_answers* answers);
