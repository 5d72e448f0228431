// The 3D preferences and their resource "MDLP" 0 in the preferences file: 16 bytes, drag mode
// big-endian, the linked-placements flag low byte first (it is kept as it was held in memory),
// the new scene background and wireframe colours big-endian, the normal blend a big-endian
// IEEE single.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct model_preferences_record {
  int16_t drag_draw_mode;          // item of menu 35: how the model is drawn while it is turned
  uint16_t linked_placements;      // a flag: placements copied between an object's channels
  uint32_t new_scene_background;   // 0x00RRGGBB
  uint32_t wireframe_colour;       // 0x00RRGGBB
  float normal_blend;              // -1.0 to 1.0
};

extern model_preferences_record model_preferences;

constexpr int32_t model_preferences_size = 16;
constexpr model_preferences_record default_model_preferences = {2, 0, 0, 0, 0.3f};

void encode_model_preferences(const model_preferences_record& record, uint8_t* bytes);
// A drag mode outside 1..6 or a blend outside -1..1 (a damaged file) gives that field its default.
model_preferences_record decode_model_preferences(const uint8_t* bytes);

// Reads "MDLP" 0 of the preferences file, or takes the defaults when it is missing or not 16
// bytes (no message).
void load_model_preferences(short preferences_file);
// Makes the preferences the source of new scenes' background and normal blend.
void install_model_preferences();
// Replaces "MDLP" 0 of the preferences file with the current preferences; nothing is written
// when the memory for them cannot be had.
void save_model_preferences(short preferences_file);
