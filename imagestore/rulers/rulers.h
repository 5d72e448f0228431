// The rulers of a document window: 15-pixel strips along the top and the left of its port,
// graduated in the document's ruler unit from a movable origin, with the guides marked in
// them; the clicks in them, snapping to their ticks, and the units dialog.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/events/events.h"

constexpr int16_t ruler_band = 15;

// Window coordinates of the two strips and the corner of a port.
struct ruler_places {
  Rect top;
  Rect left;
  Rect corner;
};
ruler_places ruler_places_of(const Rect& port);

// The major step of a ruler: its length in ruler units (grown from the unit's own step until it
// is at least 24 window pixels), in image pixels and in window pixels. False when the
// resolution or the unit gives no usable step: then no ticks are drawn.
struct ruler_major_step {
  double units;
  double pixels;
  double window_length;
};
bool ruler_major_step_of(int16_t unit, double resolution, int16_t zoom_index, ruler_major_step* step);
// The subdivisions of a major interval of the window length in the unit: the minor ticks and
// the snapping step come from it. At least 1.
int16_t ruler_subdivisions(int16_t unit, double window_length);
// The minor step in image pixels for a major step in image pixels: the finest subdivision whose
// window length is at least 3 pixels.
double ruler_minor_step(int16_t zoom_index, double major_pixels, int16_t unit);

// What the rulers last drawn remember for snapping: the major step and the minor step in image
// pixels (0 until a ruler was drawn).
struct ruler_drawing_state {
  double major_pixels;
  double minor_pixels;
  int16_t subdivisions;
};
extern ruler_drawing_state ruler_memory;

// Both strips of the image's window and the corner, when the rulers are shown.
void draw_rulers(image_record* image);
// A 16.16 image point moved to the nearest minor tick of each axis when the rulers are shown
// and snap to ticks; unchanged before any ruler was drawn.
void snap_to_ruler_ticks(const image_record* image, Fixed point[2]);
// A click in the ruler strips or the corner of the current document window (local point).
void ruler_click(EventRecord* event);
// Dialog 149 on the current document's ruler unit; the rulers follow each choice at once.
void ruler_units_dialog();
