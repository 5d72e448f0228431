// The dab table of the current brush: pre-rasterised, run-length coded coverage masks for every
// size step, angle step and sub-pixel phase of the pen, so that placing a dab is a lookup.
//
// The table is a pointer block of dab_set_record pointers, angle-major: entry
// size_steps x angle index + size index. Masks made here are 2 floor(size) + 4 pixels square with
// the dab's centre at floor(size) + 2 plus the phase offsets.
#pragma once

#include <cstdint>

#include "brush/brush_settings.h"
#include "brush/dab_profiles.h"
#include "brush/dab_records.h"

// The largest height and width of any mask of the current table.
extern int16_t max_dab_height;
extern int16_t max_dab_width;

// Scratch blocks of the pen store, sized from the largest mask: max_dab_width x max_dab_height
// pixels, one row of max_dab_width pixels, and max_dab_width bytes.
struct dab_scratch_blocks {
  uint32_t* pixels;
  uint32_t* row;
  uint8_t* coverage;
};
extern dab_scratch_blocks dab_scratch;
// Frees the three blocks.
void free_dab_scratch();
// Frees and remakes the three blocks from max_dab_height and max_dab_width, first releasing
// tile buffers for the largest when memory is short. False, with no blocks, when one cannot
// be made.
bool make_dab_scratch();

// The packed brush whose dab sets the current table holds copies of, or none; the table build
// frees it with the table.
extern Handle installed_packed_brush;

// Set by the build for point-pattern dabs: the geometric mean of the pen's two sizes, and the
// size being built over it.
extern Fixed pattern_reference_size;
extern Fixed pattern_scale;

// Rebuilds the table of the current pen. Failures are reported to the user (message 11 out of
// memory, 292 a captured-dab brush without a captured dab) and leave no half-built table: the
// pen is left without a table and saved_pen is made to differ, so the brush counts as changed.
void build_dab_table(pen_record& pen);

// Disposes the pen's table (its sets and pointer block, and the installed packed brush they were
// copied from) and leaves the pen without one.
void discard_dab_table(pen_record& pen);

// One set: the masks of every phase of one size and angle, n phases per axis.
dab_set_record* build_dab_set(Fixed size, Fixed angle, const pen_record& pen, int n,
                              const uint8_t* soft_edges);
// One mask at a sub-pixel offset of its centre; none when it cannot be made.
Handle make_dab_mask(Fixed size, Fixed angle, Fixed x_offset, Fixed y_offset, const pen_record& pen,
                     const uint8_t* soft_edges);
// Disposes the set's masks and the set.
void free_dab_set(dab_set_record* set);

// The phases per axis for a dab of that size: 8 below 2.0, 4 below 10.0, 2 below 30.0, else 1.
int dab_phase_count(Fixed size);

// Run-length codes a grid of coverage bytes (row_bytes apart) into a new dab_record with the
// given header values, after making room for it. None when memory runs out.
Handle pack_dab_grid(const uint8_t* grid, int16_t height, int16_t width, int row_bytes,
                     int16_t origin_row, int16_t origin_column, Fixed size, Fixed x_phase,
                     Fixed y_phase, int16_t profile);
