// File > Open's first question (dialog 622): open a model or an image.
#pragma once

#include <cstdint>

enum : int16_t { open_model_or_image_dialog_id = 622 };

// 1: a model, 0: an image; offered again the next time.
extern uint8_t open_as_model;

// True when confirmed (as_model then set); false when cancelled or not made.
bool open_model_or_image_dialog(uint8_t* as_model);
