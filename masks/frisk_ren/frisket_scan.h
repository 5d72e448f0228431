// Frisket scan conversion: a frisket's polygon and holes into mask runs.
//
// The scan samples 4 x 4 points a pixel at integer sub-pixel positions (a sub-pixel is a
// quarter pixel; pixel (c, r) owns sub-columns 4c to 4c + 3 and sub-rows 4r to 4r + 3). Edges
// wait in one bucket a sub-row until the scan reaches them; each sub-row's crossings are
// sorted into spans by the even-odd or the nonzero rule and counted into a coverage row, which
// every fourth sub-row is flushed into mask runs.
#pragma once

#include <cstdint>

#include "masks/frisk_ren/mask_runs.h"
#include "masks/frisket_records.h"

// The non-horizontal edges of the frisket and its descendants that reach the rows.
int32_t count_frisket_edges(frisket_shape* f, int16_t height);
// The bytes scan_frisket allocates for that many edges on rows of that size.
int32_t frisket_scan_bytes(int32_t edges, int16_t width, int16_t height);
// Scans f into state's rows (state->changed is left as it was when nothing is written). False,
// with nothing written, when its working storage cannot be had.
bool scan_frisket(frisket_shape* f, mask_run_state* state);
