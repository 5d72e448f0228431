// Mask runs: coverage applied to the mask bytes of one row.
#include "masks/frisk_ren/mask_runs.h"

#include <algorithm>

#include "shell/rects.h"

// Full coverage sets the byte outright. Otherwise keep = 255 - 16 x coverage scales m (or, when
// inverted, 255 - m) with rounding: coverage 8 gives keep 127, and m 255 becomes 127.
uint8_t covered_mask(uint8_t m, int16_t coverage, bool inverted) {
  if (coverage >= full_coverage) return inverted ? 255 : 0;
  int32_t keep = 255 - 16 * coverage;
  if (inverted) return uint8_t(255 - ((255 - m) * keep + 127) / 255);
  return uint8_t((m * keep + 127) / 255);
}

// The run is clipped to the rows, read into state's line, changed and written back, and its
// rectangle is added to state->changed.
void write_mask_run(mask_run_state* state, int16_t column, int16_t row, int16_t length, int16_t coverage) {
  const mask_rows& rows = state->rows;
  if (row < 0 || row >= rows.height) return;
  int32_t left = std::max<int32_t>(column, 0);
  int32_t right = std::min<int32_t>(int32_t(column) + length, rows.width);
  if (left >= right) return;
  auto x = int16_t(left), count = int16_t(right - left);
  rows.read(rows.grid, row, x, count, state->line);
  for (int16_t i = 0; i < count; i++)
    state->line[i] = with_mask_byte(state->line[i], covered_mask(mask_byte(state->line[i]), coverage, state->inverted));
  rows.write(rows.grid, row, x, count, state->line);
  Rect run = {row, x, int16_t(row + 1), int16_t(right)};
  if (state->changed.bottom <= state->changed.top)
    state->changed = run;
  else
    union_rect_into(run, &state->changed);
}
