// The mask commands of Edit > Mask: Auto Mask builds the mask of the whole current floater (or
// document) from a source, Feather Mask softens it, Invert Mask turns every m into 255 - m and
// Fill Mask sets it to 255. Each saves the mask and the friskets for undo, and afterwards keeps
// the friskets consistent with the new mask.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// Auto Mask's source: the items of menu 127.
enum : int16_t { auto_mask_paper = 1, auto_mask_luminance = 2, auto_mask_clone = 3, auto_mask_distance = 4 };

struct auto_mask_settings {
  int16_t source = auto_mask_luminance;
  uint8_t invert = 0;
};
extern auto_mask_settings auto_mask;
extern Fixed feather_radius;  // 3.0 at start, at most 50

enum : int16_t {
  auto_mask_undo_name = 104, feather_undo_name = 112, invert_mask_undo_name = 143, fill_mask_undo_name = 142,
};

void auto_mask_command();
void feather_mask_command();
void invert_mask_command();
void fill_mask_command();

// The new mask byte of Auto Mask's distance source: (|dR| + |dG| + |dB|) x 10, at most 255.
uint8_t colour_distance_byte(uint32_t pixel, uint32_t colour);
// Writes the new mask bytes over the whole target from the source; false when cancelled (the
// rows written are undone) or the rows cannot be had (message 11).
bool auto_mask_rows(image_record* target);
