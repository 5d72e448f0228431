// Make Pattern: a new document holding a seamless random texture (spectrum_pattern.h), its
// settings chosen in dialog 64 with a live 128 x 128 preview, or the last ones used again.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

constexpr int16_t make_pattern_dialog_id = 64, spectrum_output_menu = 12;

// The settings kept for the run: the amplitude exponent, the band's scale and spread, the size
// (128 to 2,048) and the output kind (1 to 3).
struct spectrum_settings {
  double exponent = -1.5;
  double scale = 1.0;
  double spread = 0.0;
  int16_t size = 512;
  int16_t kind = 1;
};
extern spectrum_settings spectrum_remembered;

// With argument 0 the dialog runs first (Cancel ends the command); otherwise the remembered
// settings are used as they are.
void make_pattern_command(int16_t argument);

// A new document of wrap kind 1 named by new_item_name, shown in its window; none when memory
// is short or the user cancelled.
image_record* new_pattern_document(int16_t size, double exponent, double spread, double scale, int16_t kind);

// The sizes memory allows: the largest whose grid fits in `bytes` (what the tile store can
// release and the free memory, less a reserve).
int16_t largest_pattern_size(int64_t bytes);
