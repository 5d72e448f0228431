// The affine transform of a reference floater: twelve 16.16 words that map its source (pixels,
// x right, y down; source pixel (i, j) at the point (i, j)) into the document, with their
// inverse, the box the source covers, and the decomposition that the numeric dialog edits.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;

// The words of image_record::reference_transform, in order.
enum reference_word : int {
  origin_x = 0,  // source point of the anchor
  origin_y,
  xx,            // document x per source x
  xy,            // document x per source y
  yx,            // document y per source x
  yy,            // document y per source y
  inv_xx,        // source x per document x
  inv_xy,
  inv_yx,
  inv_yy,
  dest_x,        // document point of the anchor
  dest_y,
};
constexpr int reference_words = 12;
using reference_matrix = Fixed[reference_words];

struct fixed_point {
  Fixed x;
  Fixed y;
};
// Left, top, right and bottom in 16.16.
struct fixed_box {
  Fixed left, top, right, bottom;
};

// A quarter turn in 16.16 radians.
constexpr Fixed quarter_turn = 102944;
constexpr Fixed fixed_unit = 0x10000;
constexpr Fract fract_unit = 0x40000000;

void map_reference_point(const Fixed* transform, fixed_point* point);
void unmap_reference_point(const Fixed* transform, fixed_point* point);
// The box of the source corners (0, 0), (width, 0), (0, height) and (width, height) mapped forward.
void reference_bounds(int16_t height, int16_t width, const Fixed* transform, fixed_box* box);
// The box rounded outward to whole pixels (top and left down, bottom and right up); false when
// it passes the 16-bit pixel range or is more than 32,767 pixels on a side.
bool whole_pixel_box(const fixed_box& box, Rect* out);

// The identity with the anchor at the source origin and placed at (dx, dy).
void identity_reference(Fixed* transform, Fixed dx, Fixed dy);
// The inverse words recomputed from the forward ones; false (and left as they were) when the
// forward matrix is singular.
bool recompute_reference_inverse(Fixed* transform);

// The source size: a source record's, or the pyramid's level 0. False when there is no source.
bool reference_source_size(image_record* floater, int16_t* height, int16_t* width);

// What the numeric dialog edits: the scales of the two source axes, the rotation (radians,
// counter-clockwise on the screen positive) and the skew (radians).
struct reference_decomposition {
  Fixed x_scale, y_scale, rotation, skew;
};
void decompose_reference_matrix(const Fixed* transform, reference_decomposition* out);
// The forward words from the decomposition; the inverse ones too unless the result is singular.
// The anchor words are not touched. False when the skew's cosine is 0 (nothing is changed).
bool compose_reference_matrix(const reference_decomposition& values, Fixed* transform);
