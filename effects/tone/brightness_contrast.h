// Brightness and Contrast: two sliders set one tone curve for red, green, blue and the mask.
// The curve is previewed on the document through the channel tables on every move and applied
// to the target on OK; the tables are the identity again whenever the dialog is closed.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The sliders' 16.16 amounts, -90832 to 90832 (about ±1.386, so that e to the amount runs
// from about 0.25 to 4); both 0 whenever the dialog opens and closes.
extern Fixed contrast_amount;
extern Fixed brightness_amount;
constexpr Fixed tone_amount_limit = 90832;

// The factors the curve is bent by: a = e^contrast, g = e^-brightness, and their product.
struct tone_factors {
  Fixed a;
  Fixed g;
  Fixed ag;
};
tone_factors tone_factors_of(Fixed contrast, Fixed brightness);

// The curve at x (16.16, 0 to 1): the brightness bends it by the power g, the contrast
// steepens or flattens an S-curve symmetric about mid-grey. 16.16, 0 to 1.
Fixed brightness_contrast_curve(Fixed x, const tone_factors& factors);

// The 256 entries for the two amounts: 0 and 255 always map to themselves.
void build_tone_table(Fixed contrast, Fixed brightness, uint8_t table[256]);

// The tables from the two amounts (exact identities while both are 0), and the view redrawn.
void build_brightness_contrast_tables();
// Both amounts back to 0 (the sliders too while the dialog is open), and the tables rebuilt.
void reset_brightness_contrast();

constexpr int16_t brightness_contrast_item = 3;  // menu 169
void brightness_contrast_command();
