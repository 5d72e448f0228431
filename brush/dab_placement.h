// Dab placement: one dab stored at a position of the paint image, clipped to the image, and the
// walk over the nine copies of a wrapped image that a dab is stored at.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// Stores the dab (its origin at position) through store_proc. False, with nothing stored, when
// the dab lies wholly outside the image or no store is selected; otherwise out is the dab's
// rectangle clamped to the image, which the stroke adds to its damage.
bool store_dab(Handle dab, Point position, image_record* image, Rect* out);

// The walk over the 3 x 3 block of tile copies around a dab on a wrapped image, in the order
// (row, column) = (0, 0), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1).
// Wrap kind 1 repeats the image plainly. The offset ("brick") kinds shift the copies by the wrap
// offset in one direction everywhere: in kind 2, (x, y + height) reads (x + offset, y), so copy
// (i, j) lies at v + i x height, h + j x width - i x offset; in kind 3, (x + width, y) reads
// (x, y + offset), so copy (i, j) lies at v + i x height - j x offset, h + j x width.
void reset_wrap_walk(int16_t* counter);
// Moves the position to the next copy and counts the step; false, the position left as it was,
// after the last copy. The position starts at copy (0, 0).
bool next_wrapped_point(int16_t* counter, Point* position, const image_record* image);
// The same on a 16.16 position (x, y).
bool next_wrapped_point_fixed(int16_t* counter, Fixed position[2], const image_record* image);

struct stroke_sample;

// One dab of a stroke at the point (read, not changed), with the stroke's speed and unit motion
// (ux, uy), (0, 0) at its first dab: the size and angle step from their sources, the copy
// offset of a replayed stroke or a random jitter, the dab's colour (clone colour, two-colour mix
// or colour variation, then the carry from the previous dab), the grain and opacity amounts, the
// mask of the dab's sub-pixel phase stored once or, on a wrapped image, at the nine copies, and
// the canvas bleeding into the next dab's colour. The user's colours are left as they were.
void place_dab(const stroke_sample* point, Fixed speed, Fixed ux, Fixed uy);

struct dab_set_record;

// The last steps of a dab of set at a 16.16 position of the paint image, for the stroke's point
// with its speed and unit motion: the mask of the position's sub-pixel phase; the dab's colour
// first takes the carry from reference (carry 0..65535 scaled by the carry source; 0: none);
// the mask is stored once or, on a wrapped image, at the nine copies, each stored rectangle
// joining the stroke's damage with weight; then the canvas under the dab bleeds into the
// colour, which becomes the reference the next dab carries from.
void lay_dab(const dab_set_record& set, const Fixed position[2], const stroke_sample* point, Fixed speed, Fixed ux,
             Fixed uy, int32_t carry, uint32_t& reference, int16_t weight);

// A colour varied at random from a packed HLS form (hue, saturation, lightness in the top three
// bytes) by the brush's hue, lightness and saturation variation; hue wraps around the circle.
uint32_t vary_colour(uint32_t base_hls);

// The two-colour mix of v in 0..1.0: each channel S + round(v x (P - S)), clamped.
uint32_t mixed_colour(Fixed v, uint32_t primary, uint32_t secondary);

// The index of a step from a source value v in 0..1.0 among count steps: round(v x (count - 1)).
int16_t step_index(Fixed v, int16_t count);
