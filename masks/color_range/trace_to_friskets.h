// The colour selection's mask traced into friskets: every boundary between pixels of different
// mask inside a rectangle becomes closed outlines along the pixel edges; each outline of at
// least 4 square pixels becomes a frisket (inverted when it bounds unselected pixels), all of
// them members of one new compound frisket.
#pragma once

#include <cstdint>

#include "masks/color_range/trace_spans.h"
#include "masks/frisket_records.h"
#include "toolbox/types.h"

// Traces the current document's mask inside r (image coordinates, right and bottom exclusive)
// into a compound frisket appended to its ring, renders the friskets and shows them; 1 then.
// 0 without memory (for the rows, the tracer or any frisket), with nothing added.
uint8_t trace_mask_to_friskets(const Rect& r);

// The name counters of the compound friskets and of their members, reset with the colour
// range tables; the names' formats are items of string list 1 with one "%d".
extern int16_t traced_compound_counter;
extern int16_t traced_shape_counter;
void reset_traced_frisket_counters();
constexpr int16_t traced_selection_name = 390;
constexpr int16_t traced_member_frisket_name = 290;

// Twice the signed area of the polygon, halved and made positive: square pixels.
double polygon_area(const trace_polygon* p);
