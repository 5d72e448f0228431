// The paper generator: a square lattice of cells of a given spacing, turned by a given angle,
// every cell's pixels ranked by one of eight surface functions. Each pixel's grey is the rank
// of its place in the cell, so the map tiles without a seam: a screen of dots, lines, diamonds
// or waves.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// A surface over a cell, x and y about -1 .. 1 with the cell's centre at 0, 0.
using surface_function = double (*)(float x, float y);

constexpr int16_t surface_count = 8;
// Surfaces 1 to 8: sine, inverse dot, lines, diamond, cross, round, unequal sine, ramp.
surface_function surface_by_number(int16_t surface);

struct paper_generator_record {
  int16_t surface;  // 1 to 8
  float angle;      // radians
  float spacing;    // pixels
};
extern paper_generator_record paper_generator;

// The generated paper (a grain paper handle, N x N) of the record's spacing and angle; when
// memory is short the record's angle is lowered to a cheaper one and the build starts again,
// down to 0 or a right angle. None when even those cannot be had.
Handle build_paper_texture(paper_generator_record* record, surface_function surface);

// Fills the record and builds the paper; none, with message 11, when memory is short, and none
// for a surface outside 1 to 8.
Handle render_generated_paper(float spacing, float angle, int16_t surface);
