// The sources by which many effects vary their strength from pixel to pixel: one byte a pixel,
// 0 to 255, taken from the target row as read, before the effect changes it.
#pragma once

#include <cstdint>

enum class effect_source : uint8_t { uniform, paper_grain, mask, image_luminance, clone_luminance };

// The source of a dialog's pop-up item (1-based): the five-item list begins with uniform, the
// four-item list does not. An item outside its list reads as the list's first source.
effect_source source_of_five_item_list(int16_t item);
effect_source source_of_four_item_list(int16_t item);
int16_t five_item_list_item(effect_source source);
int16_t four_item_list_item(effect_source source);

// The clone luminance needs a clone source: without one a stored choice of it becomes paper
// grain.
effect_source usable_source(effect_source source);

// (30 R + 59 G + 11 B) / 100, truncated.
uint8_t pixel_luminance(uint32_t pixel);

// The source bytes of count pixels of row y from column left; clone_row is a scratch row of
// count pixels for the clone luminance. False for the uniform source, which has no bytes.
bool fill_source_row(effect_source source, int16_t y, int16_t left, int16_t count, const uint32_t* target_row,
                     uint32_t* clone_row, uint8_t* bytes);
