// Multi-point strokes: a brush whose stroke_flags hold stroke_multi_point paints with bristles
// set on a ring around the stroke point. The ring is laid across the direction of motion (it
// may turn with the stroke); each bristle that touches the paper follows its own path at a
// sideways offset, steps its own dabs along it with the brush's spacing and carries its own
// colour. Bristles fade in and out as they start and stop touching.
//
// Angles are 16.16 radians (a full turn is 411776); sizes and amounts 16.16.
#pragma once

#include <cstdint>

#include "brush/loaded_brush_records.h"
#include "brush/stroke_state.h"
#include "toolbox/types.h"

// A bristle's values at one stroke point.
struct bristle_point {
  stroke_sample sample;  // its position, with the stroke's time, pressure, tilt and bearing
  uint8_t touching;
  Fixed grain;    // amounts at this point, 0..1.0
  Fixed opacity;
  Fixed speed;    // pixels per tick on the segment that ends here
};

struct bristle_record {
  uint8_t drawn;             // it painted at the previous stroke point
  uint8_t step_initialised;  // distance_to_next_dab has been set
  Fixed angle;               // its place on the ring: i / count of a full turn
  Fixed distance_to_next_dab;
  bristle_point point;  // at the current stroke point
  bristle_point last;   // at the previous one; stepped along the segment by the dabs
  Fixed size;           // the radius of its last dab
  uint32_t reference_colour;  // the colour its last dab left: what the next dab carries from
  uint32_t colour;            // its own colour for the stroke
};

// The table of max_bristles records, made once at start-up; none until then.
extern bristle_record* bristle_table;

// Makes the bristle table; false (and multi-point brushes paint nothing) when memory is short.
bool init_stroke_points();

// The number of bristles a stroke uses: the brush's count, held to the table.
int16_t used_bristle_count();

// Starts a multi-point stroke at the first sample (paint-image coordinates): opens the stroke's
// undo step unless the brush is deferred, chooses every bristle's colour and places the
// bristles on the ring. Paints nothing.
void begin_bristle_stroke(stroke_sample* sample);
// One segment of the stroke to the sample, moving in that direction (16.16 radians).
void bristle_segment(stroke_sample* sample, Fixed direction);
// Places the used bristles evenly on the ring.
void arrange_bristles();

// The first dab of a bristle that starts touching, at its last point, in the colour picked up
// there; its carried colour starts from that colour.
void bristle_first_dab(bristle_record& bristle);
// The dabs of one bristle from its last point to its point, with the brush's spacing.
void bristle_steps(bristle_record& bristle);
// One dab at the bristle's last point with its last amounts, the stroke's speed and unit motion.
void place_bristle_dab(bristle_record& bristle, Fixed speed, Fixed ux, Fixed uy);

// Makes the table and hands the stroke engine the two multi-point procedures.
void install_bristle_strokes();
