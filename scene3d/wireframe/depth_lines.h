// The line drawer of the wireframe preview: grey lines on black in a buffer of packed 32-bit
// pixels, either one pixel wide or anti-aliased with round caps and round outer corners, made
// darker with depth. Pixels only ever get brighter (the larger lowest byte wins), so drawing
// order does not matter. One drawing at a time (the drawer keeps its target and chain).
#pragma once

#include <cstdint>

#include "scene3d/vector_ops.h"

// Points are (column, row, depth) in buffer pixels; the pixel in column j and row k is sampled
// at (j, k). A larger depth is farther away and darker.

// Makes the buffer (height x width pixels, row 0 at the top) the target and fades over the depth
// range lo..hi widened by a fifth of its span at each end; lo = hi turns fading off. The chain
// of anti-aliased segments is left as it was: end it with end_thick_lines.
void set_line_target(uint32_t* buffer, int16_t height, int16_t width, float lo, float hi);

// The next anti-aliased segment of a chain, of half-width half_width (radius half_width + 0.5,
// never below 0.5). Each segment is drawn when the next one arrives, joined to it by a round
// outer corner and split from it along the corner's bisector; the chain starts with a round cap.
// A segment without length in x and y (or with a point that is not finite) is ignored.
void aa_line_segment(const vec3& start, const vec3& end, float half_width);
// Draws the chain's last segment with its end cap and ends the chain.
void end_thick_lines();

// A one-pixel line from start up to (not including) the end's pixel: grey by depth, written by
// maximum, or white over whatever is there without fading.
void thin_depth_line(const vec3& start, const vec3& end);
// Ends a path of one-pixel lines (they keep no state).
void end_thin_lines();

// The packed pixels the drawer writes: anti-aliased coverage v in all four bytes, a one-pixel
// grey v in blue, green and red with mask byte 0.
constexpr uint32_t thick_line_pixel(uint32_t v) { return v * 0x01010101u; }
constexpr uint32_t thin_line_pixel(uint32_t v) { return v * 0x00010101u; }
