// The painting tool in a document window: follows the pen from mouse-down to mouse-up and feeds
// the stroke engine, dropping samples too close in time and place to the last one and smoothing
// each point with its neighbours (so every painted point lags one sample behind the pen). In
// straight-line mode each click draws a line from the anchor with a rubber band; Shift keeps it
// horizontal, vertical or diagonal, and Return or Enter closes the figure.
//
// The document window's click slot calls track_stroke_down with the painting tool; while
// stroke_tracking.busy is set its idle slot calls track_stroke_drag and its mouse-up slot
// track_stroke_up; the document key handler calls track_stroke_finish for Return or Enter.
#pragma once

#include <cstdint>

#include "brush/stroke_state.h"
#include "shell/procedure_tables.h"
#include "toolbox/events/events.h"
#include "toolbox/types.h"

struct image_record;

struct stroke_tracking_record {
  stroke_sample ring[4];  // the last accepted samples, window coordinates
  int16_t ring_position;  // where the next goes
  int16_t sample_count;
  Point last_position;  // rounded window position of the last accepted sample
  int32_t last_time;
  uint8_t stroke_started;
  uint8_t busy;  // a stroke or line is tracked: the idle and mouse-up slots come here
  // Straight lines.
  uint8_t line_mode;
  uint8_t anchor_set;
  uint8_t marker_shown;
  uint8_t band_drawn;
  Fixed anchor[2];  // image coordinates, where the next line starts
  Fixed first_anchor[2];
  Point anchor_window_point;
  Point band_end;
};
extern stroke_tracking_record stroke_tracking;

// What tracking asks of the parts beside it; a slot not installed does nothing (no snapping).
struct stroke_tracking_neighbours_record {
  // Grid snapping: whether it is on, and a 16.16 image point moved onto the grid.
  bool (*grid_snap_on)() = answers<false>;
  void (*snap_to_grid)(Fixed point[2]) = does_nothing;
  // The document's guides with snapping: whether shown, and a window point moved onto a guide.
  bool (*guide_snap_on)(const image_record* document) = answers<false>;
  void (*snap_to_guides)(Point* point) = does_nothing;
  void (*set_tool_cursor)() = does_nothing;
};
extern stroke_tracking_neighbours_record stroke_tracking_neighbours;

// Thresholds: a sample under 3 ticks and under 10 square pixels from the last is dropped; a
// middle point nearer than 5.0 pixels to the chord of its neighbours is smoothed.
constexpr int32_t drop_ticks = 3;
constexpr int32_t drop_square_distance = 10;
constexpr Fixed smoothing_distance = 5 << 16;

// Mouse-down of the painting tool in the current document window (the point in window
// coordinates); true when a stroke or line is now tracked.
bool track_stroke_down(const EventRecord* event);
// From the idle slot while tracking: drains the pen queue, or moves the rubber band (the
// event's point is global).
void track_stroke_drag(const EventRecord* event);
// Mouse-up while tracking: finishes the stroke or paints the line.
void track_stroke_up(const EventRecord* event);
// Return or Enter in line mode with an anchor: paints the closing line back to the first anchor.
void track_stroke_finish(const EventRecord* event);
// Erases the anchor marker and forgets the anchor; also when the tool changes or line mode goes.
void cancel_straight_line();
// The painting tool's straight-line mode, the accessors of its radio group: 0 paints freehand
// strokes, 1 straight lines from click to click. Leaving it forgets a pending line.
int16_t straight_line_mode();
void set_straight_line_mode(int16_t mode);
// Moves end so that the line from anchor is horizontal, vertical or diagonal.
void constrain_line_angle(Point anchor, Point* end);

// One accepted window sample of a stroke: into the ring, and once three are there, the middle
// one smoothed, converted to image coordinates and sent on. False when it was dropped.
bool track_stroke_sample(const stroke_sample& sample);
// The middle sample m between p and n, smoothed when near their chord.
stroke_sample smooth_sample(const stroke_sample& p, const stroke_sample& m, const stroke_sample& n);
