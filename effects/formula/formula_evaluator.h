// The formula evaluator: runs a compiled program over a rectangle of an image row by row, each
// instruction one loop over a row of 4.12 values, reading and writing the pixel rows through
// the tile store. Progress is shown and Command-period stops the run.
#pragma once

#include <cstdint>

#include "effects/formula/formula_compiler.h"
#include "imagestore/image/image_record.h"

struct formula_area {
  image_record* image;  // whose tile grid is read and written
  Rect rect;            // in that image's coordinates
};

// Runs the program over the target's rectangle; below is the image under a floater, or none.
// True when every row was done. False after message 13 (the program reads the image below and
// there is none), message 14 (a variable read before it was set), message 11 (no memory) or
// Command-period; the rows done before stay written, and rows_written (when given) says how many.
bool run_formula(const formula_area& target, const formula_area* below, const formula_instruction* program,
                 int16_t count, int16_t* rows_written = nullptr);

// The value that the four spare channel words read for every pixel (writes to them change nothing).
constexpr uint8_t formula_spare_channel_byte = 0;
