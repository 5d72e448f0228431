// The stroke of a shape: the area within half the stroke width of its flattened outline, with
// the shape's joins and caps. One builder walks the outline and makes the stroke's two sides
// point by point; its mode decides what becomes of them: crossings counted against a test
// point, edges of the shape rasteriser, or the polygons of the stroke's frisket. Also the fill
// hit test and the crossing test both hit tests use.
#pragma once

#include <cstdint>

#include "masks/frisket_records.h"
#include "masks/shape_items.h"

// Adds the edges of the stroke outline to the render in progress.
void stroke_edges(shape_item* shape);
// The frisket of the stroke outline (a compound one when the shape has sub-shapes), or none.
frisket_shape* stroke_outline_frisket(shape_item* shape);
// Whether a 16.16 document point lies in the shape's stroke and in none of its sub-shapes'.
bool point_in_shape_stroke(frisket_point p, shape_item* shape);
// Whether a 16.16 document point lies inside the shape's outline and in none of its sub-shapes.
bool point_in_shape(frisket_point p, shape_item* shape);
// +1, -1 or 0: the signed crossing of the segment from b to a with the ray from p toward larger
// x (+1 when it rises); half-open, so a segment whose upper end is at p's height does not count.
int16_t segment_crossing(frisket_point p, frisket_point a, frisket_point b);
// Segments per full circle of round joins and caps for a stroke width and flatness tolerance.
int16_t stroke_segments_per_circle(Fixed width, Fixed tolerance);
