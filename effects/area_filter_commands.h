// The commands of the area filters: Average Areas, High Pass, Sharpen and the elliptic
// Directional Blur. Each asks for its settings in a dialog with a live preview, saves the
// target for undo and runs the filter engine over it.
#pragma once

#include <cstdint>

#include "effects/area_filter.h"
#include "effects/effect_frame.h"

// The settings, kept for the run; Cancel leaves them as they were.
struct area_filter_settings {
  float average_radius;
  float high_pass_radius;
  float sharpen_radius;
  float sharpen_lighten;  // strength where the pixel is lighter than the mean
  float sharpen_darken;   // where it is darker or equal
  float elliptic_radius;
  float elliptic_angle;   // radians, 0 to pi
  float elliptic_ratio;   // short axis / long axis, 0.01 to 1
};
extern area_filter_settings area_settings;

// Menus and items.
constexpr int16_t elliptic_blur_item = 2, sharpen_item = 3, average_areas_item = 4;  // menu 171
constexpr int16_t high_pass_item = 2;                                                 // menu 172

// The mode's dialog over the target; true on OK with the settings stored.
bool area_filter_dialog(const effect_target& target, area_filter_mode mode);

void area_average_command();
void high_pass_command();
void sharpen_command();
void elliptic_blur_command();
