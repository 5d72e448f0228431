// Rows of the clone source image read at the clone offset, honouring that image's wrap
// setting: kind 1 repeats it both ways; kind 2 shifts each repetition downwards sideways by the
// wrap offset, kind 3 shifts each repetition to the right downwards by it. Another kind with
// wrap on reads nothing. Without a clone source nothing is written.
#pragma once

#include <cstdint>

// The clone source's own pixels (its image grid) at (row, column) plus the clone offset;
// outside the source without wrap: 0.
void fetch_source_row(int16_t row, int16_t column, int16_t count, uint32_t* buffer);
// The same; outside without wrap: the clone source's paper colour.
void fetch_tiled_row(int16_t row, int16_t column, int16_t count, uint32_t* buffer);
// The clone source composited with its visible layer items; outside without wrap: its paper
// colour.
void fetch_clone_row(int16_t row, int16_t column, int16_t count, uint32_t* buffer);
