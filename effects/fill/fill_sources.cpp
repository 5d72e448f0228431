/*
 * Holds the fill's source, bucket mode and colour, and turns the chosen source into rows of pixels
 * whose mask bytes are 0: a gradation row, a tiled clone-source row, or a run of the fill colour.
 * prepare_fill_source must succeed before any rows are made.
 */
#include "effects/fill/fill_sources.h"

#include <algorithm>
#include <cmath>

#include "brush/clone_source.h"
#include "effects/clone_source_rows.h"
#include "effects/fill/flood_fill.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/gradations/grad_ramp.h"

fill_settings_record fill_settings;
int16_t fill_mode = fill_mode_colour;
uint32_t fill_colour = 0;

uint32_t fill_weight(double opacity) {
  // Opacity 1.0 rounds to 65536 and is held to 65535; 0.5 gives 32768.
  const double w = std::round(std::clamp(opacity, 0.0, 1.0) * 65536.0);
  return uint32_t(std::min(w, 65535.0));
}

bool fill_clone_source_exists() { return clone_source_image != nullptr; }

grad_fill_area fill_grad_area() {
  const fill_state_record& s = fill_state;
  return {s.image, s.bounds, s.seed, s.map, s.map_row_bytes};
}

bool prepare_fill_source() { return fill_settings.source != fill_from_gradation || build_grad_ramp(); }

void make_fill_source_row(uint32_t* row, int16_t x, int16_t y, int16_t n) {
  switch (fill_settings.source) {
    case fill_from_gradation: fill_grad_row(row, x, y, n); break;
    case fill_from_clone: fetch_tiled_row(y, x, n, row); break;
    // The colour is masked before the fill, so this case returns and skips the masking loop.
    default: fill_longs(row, uint16_t(n), fill_colour & 0x00FF'FFFFu); return;
  }
  for (int16_t i = 0; i < n; ++i) row[i] &= 0x00FF'FFFFu;
}
