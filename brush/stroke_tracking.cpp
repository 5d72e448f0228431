/*
 * Turns document-window mouse events into calls to the stroke engine. On mouse-down it starts the
 * pen queue and a stroke from the first sample. Each idle call drains the samples queued so far,
 * drops any too close to the last one, stores the accepted ones in a four-slot ring and sends the
 * smoothed middle of the newest three in image coordinates. Mouse-up drains the rest, sends the
 * newest raw sample and ends the stroke. In line mode the same events instead drive an XOR rubber
 * band from an anchor, and each click-to-click segment is painted as its own short stroke. All of
 * this shares its state in stroke_tracking.
 */
#include "brush/stroke_tracking.h"

#include <cstdlib>

#include "brush/pen_queue.h"
#include "brush/stroke_engine.h"
#include "imagestore/image/image_record.h"
#include "imagestore/view/view_transform.h"
#include "shell/fixed_math.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/records.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/windows.h"

stroke_tracking_record stroke_tracking = {};
// The empty braces keep the default member initializers, so each neighbour slot starts with its
// default answer.
stroke_tracking_neighbours_record stroke_tracking_neighbours = {};

namespace {

constexpr Fixed unit = 0x10000;

// Rounds half up: 2.5 gives 3 and -2.5 gives -2.
int16_t round_fixed(Fixed a) { return int16_t((int64_t(a) + 0x8000) >> 16); }

WindowPtr document_window() {
  return current_document != nullptr ? static_cast<WindowPtr>(current_document->window) : nullptr;
}

void set_document_port() {
  if (WindowPtr window = document_window()) SetPort(window);
}

// The window's origin on the screen, 16.16: what moves a screen point into the window.
void window_origin(Fixed origin[2]) {
  Point p = {0, 0};
  GrafPtr saved;
  // The caller's port is saved and restored, so only the conversion uses the document port.
  GetPort(&saved);
  set_document_port();
  GlobalToLocal(&p);
  SetPort(saved);
  // The shift is done unsigned so that a negative origin does not overflow a signed shift.
  origin[0] = Fixed(uint32_t(int32_t(p.h)) << 16);
  origin[1] = Fixed(uint32_t(int32_t(p.v)) << 16);
}

// The next pen sample in window coordinates.
bool next_window_sample(stroke_sample* sample, const Fixed origin[2]) {
  if (!pen_queue_next(&sample->x, &sample->y, &sample->pressure, &sample->time, &sample->tilt, &sample->bearing))
    return false;
  // Adding the origin moves the queued screen point into window coordinates.
  sample->x += origin[0];
  sample->y += origin[1];
  return true;
}

// Only the position is converted; time, pressure, tilt and bearing carry over unchanged.
stroke_sample to_image(const stroke_sample& window_sample) {
  stroke_sample s = window_sample;
  const Fixed from[2] = {window_sample.x, window_sample.y};
  Fixed to[2];
  window_to_image_fixed(current_document, from, to);
  s.x = to[0];
  s.y = to[1];
  return s;
}

bool grid_snap() { return stroke_tracking_neighbours.grid_snap_on(); }
bool guide_snap() {
  return stroke_tracking_neighbours.guide_snap_on(current_document);
}

// A window point snapped to the grid or the guides, with its image point.
void snapped_image_point(Point* window_point, Fixed image_point[2]) {
  // The grid takes precedence over the guides. Grid snapping works in image space, and the result
  // is mapped back so that the window point moves with it.
  if (grid_snap()) {
    window_to_image_point(current_document, window_point, image_point);
    stroke_tracking_neighbours.snap_to_grid(image_point);
    image_to_window_point(current_document, image_point, window_point);
    return;
  }
  if (guide_snap()) stroke_tracking_neighbours.snap_to_guides(window_point);
  window_to_image_point(current_document, window_point, image_point);
}

// XOR drawing erases itself when repeated, so band_drawn records whether the band is on screen and
// the old band is drawn again before band_end changes.
void draw_band() {
  const stroke_tracking_record& t = stroke_tracking;
  PenNormal();
  PenMode(patXor);
  MoveTo(t.anchor_window_point.h, t.anchor_window_point.v);
  LineTo(t.band_end.h, t.band_end.v);
  PenNormal();
}

void draw_anchor_marker() {
  const Point a = stroke_tracking.anchor_window_point;
  // The 7 by 7 oval and 13-pixel cross lie inside the 13 by 13 rectangle that cancel_straight_line
  // invalidates.
  const Rect oval = {int16_t(a.v - 3), int16_t(a.h - 3), int16_t(a.v + 4), int16_t(a.h + 4)};
  FillOval(&oval, &qd.white);
  FrameOval(&oval);
  MoveTo(int16_t(a.h - 6), a.v);
  LineTo(int16_t(a.h + 6), a.v);
  MoveTo(a.h, int16_t(a.v - 6));
  LineTo(a.h, int16_t(a.v + 6));
  stroke_tracking.marker_shown = 1;
}

bool line_down(const EventRecord* event) {
  stroke_tracking_record& t = stroke_tracking;
  t.band_drawn = 0;
  // This is a later click: the marker is cleared, the anchor is kept, and its window point is
  // recomputed from the image anchor. Returning true keeps tracking so that mouse-up paints the
  // line.
  if (t.anchor_set) {
    t.busy = 1;
    cancel_straight_line();
    t.anchor_set = 1;
    image_to_window_point(current_document, t.anchor, &t.anchor_window_point);
    t.band_end = event->where;
    return true;
  }
  // The first click only places the anchor and marker; it returns false, so no drag or up follows
  // it.
  t.anchor_window_point = t.band_end = event->where;
  t.anchor_set = 1;
  snapped_image_point(&t.anchor_window_point, t.anchor);
  t.first_anchor[0] = t.anchor[0];
  t.first_anchor[1] = t.anchor[1];
  draw_anchor_marker();
  return false;
}

void paint_line(const Fixed end[2]) {
  stroke_tracking_record& t = stroke_tracking;
  const Fixed length = fract_hypot(end[0] - t.anchor[0], end[1] - t.anchor[1]);
  // A zero-length line paints nothing and leaves the anchor in place.
  if (length == 0) return;
  stroke_sample start = {t.anchor[0], t.anchor[1], 1000, unit, 0, 0};
  // Ending one tick per whole pixel after the start gives the engine a speed of about one pixel a
  // tick; for example, 40.5 pixels ends at tick 1041.
  stroke_sample finish = {end[0], end[1], 1000 + (length >> 16) + 1, unit, 0, 0};
  start_stroke(&start, false, nullptr, 0);
  stroke_to_point(&finish);
  end_stroke();
  // The anchor moves to the end so that the next click chains on from here.
  t.anchor[0] = end[0];
  t.anchor[1] = end[1];
}

void line_up() {
  stroke_tracking_record& t = stroke_tracking;
  set_document_port();
  if (t.band_drawn) {
    draw_band();
    t.band_drawn = 0;
  }
  Fixed end[2];
  // When track_stroke_finish has cleared anchor_set, the line closes back to the first anchor.
  if (t.anchor_set) {
    snapped_image_point(&t.band_end, end);
  } else {
    end[0] = t.first_anchor[0];
    end[1] = t.first_anchor[1];
  }
  paint_line(end);
}

void line_drag(const EventRecord* event) {
  stroke_tracking_record& t = stroke_tracking;
  set_document_port();
  if (t.band_drawn) draw_band();
  t.band_end = event->where;
  // During a drag the event's point is global and must be made local first.
  GlobalToLocal(&t.band_end);
  if (grid_snap()) {
    Fixed p[2];
    window_to_image_point(current_document, &t.band_end, p);
    stroke_tracking_neighbours.snap_to_grid(p);
    image_to_window_point(current_document, p, &t.band_end);
  } else if (guide_snap()) {
    stroke_tracking_neighbours.snap_to_guides(&t.band_end);
  }
  // Shift constrains the line relative to the anchor's window point, after snapping.
  if (event->modifiers & shiftKey) constrain_line_angle(t.anchor_window_point, &t.band_end);
  draw_band();
  t.band_drawn = 1;
}

void send_to_stroke(const stroke_sample& window_sample) {
  stroke_sample image_sample = to_image(window_sample);
  if (stroke_tracking.stroke_started) stroke_to_point(&image_sample);
  else start_stroke(&image_sample, false, nullptr, 0);
  stroke_tracking.stroke_started = 1;
}

void keep_sample(const stroke_sample& sample) {
  stroke_tracking_record& t = stroke_tracking;
  t.last_time = sample.time;
  t.last_position = {round_fixed(sample.y), round_fixed(sample.x)};
  // The ring index wraps modulo 4, and sample_count counts every sample accepted since mouse-down.
  t.ring[t.ring_position] = sample;
  t.ring_position = int16_t((t.ring_position + 1) & 3);
  ++t.sample_count;
}

// back 0 is the slot written last, that is, ring_position minus 1 modulo 4.
const stroke_sample& newest(int back) { return stroke_tracking.ring[(stroke_tracking.ring_position + 3 - back) & 3]; }

}  // namespace

stroke_sample smooth_sample(const stroke_sample& p, const stroke_sample& m, const stroke_sample& n) {
  stroke_sample out = m;
  const Fixed cx = n.x - p.x, cy = n.y - p.y;
  const Fixed length = fract_hypot(cx, cy);
  if (length != 0) {
    // d is the perpendicular distance of m from the chord p to n: the cross product of the unit
    // chord with m - p.
    const int64_t d = std::llabs(int64_t(FixMul(FixDiv(cx, length), m.y - p.y)) -
                                 int64_t(FixMul(FixDiv(cy, length), m.x - p.x)));
    if (d < smoothing_distance) {
      // Weights 1, 2, 1; for example, x values 0, 6 and 8 give 5. A sharp corner farther from the
      // chord keeps its position, but pressure is always smoothed.
      out.x = Fixed((int64_t(p.x) + 2 * int64_t(m.x) + n.x) >> 2);
      out.y = Fixed((int64_t(p.y) + 2 * int64_t(m.y) + n.y) >> 2);
    }
  }
  out.pressure = Fixed((int64_t(p.pressure) + 2 * int64_t(m.pressure) + n.pressure) >> 2);
  return out;
}

bool track_stroke_sample(const stroke_sample& sample) {
  stroke_tracking_record& t = stroke_tracking;
  const Point position = {round_fixed(sample.y), round_fixed(sample.x)};
  const int64_t dv = int64_t(t.last_position.v) - position.v, dh = int64_t(t.last_position.h) - position.h;
  const int64_t d2 = dv * dv + dh * dh;
  // A sample is dropped only when it is both early and near. For example, 2 ticks later and 3
  // pixels right and 1 down gives d2 = 10, which is kept.
  if (int64_t(sample.time) - t.last_time < drop_ticks && d2 < drop_square_distance) return false;
  keep_sample(sample);
  t.stroke_started = 1;
  // The first sample went to start_stroke, so the third accepted sample sends the smoothed second
  // one.
  if (t.sample_count > 2) {
    stroke_sample point = to_image(smooth_sample(newest(2), newest(1), newest(0)));
    stroke_to_point(&point);
  }
  return true;
}

bool track_stroke_down(const EventRecord* event) {
  stroke_tracking_record& t = stroke_tracking;
  if (current_document == nullptr || document_window() == nullptr) return false;
  set_document_port();
  // A click on an item of kind cruiser_group is not taken by the painting tool.
  if (current_document->current_item != nullptr && current_document->current_item->kind == cruiser_group)
    return false;
  if (t.line_mode) return line_down(event);
  stroke_tracking_neighbours.set_tool_cursor();
  pen_queue_start();
  // The tool waits for the pen queue to deliver before reading the first sample.
  pen_queue_wait();
  Fixed origin[2];
  window_origin(origin);
  stroke_sample first;
  if (!next_window_sample(&first, origin)) {
    // No sample came in time: the click itself, at full pressure.
    first = {Fixed(uint32_t(int32_t(event->where.h)) << 16), Fixed(uint32_t(int32_t(event->where.v)) << 16),
             int32_t(TickCount()), unit, 0, 0};
  }
  t.busy = 1;
  // Resetting the ring makes the mouse-down sample the oldest of the first three.
  t.ring_position = 0;
  t.sample_count = 0;
  keep_sample(first);
  stroke_sample image_sample = to_image(first);
  start_stroke(&image_sample, false, nullptr, 0);
  t.stroke_started = 1;
  return true;
}

void track_stroke_drag(const EventRecord* event) {
  // The host gets its turn as in any mouse tracking, so that the pen's moves and its release
  // reach the program while the stroke runs from the idle slot.
  StillDown();
  // Line mode only moves the band; the pen queue is not read.
  if (stroke_tracking.line_mode) return line_drag(event);
  Fixed origin[2];
  window_origin(origin);
  // What is queued now: each take lets a tick pass, and the samples of those ticks wait for the
  // next call, so that a pen queue that fills as fast as it is read still lets the caller go on.
  stroke_sample sample;
  for (int32_t queued = pen_queue_count(); queued > 0 && next_window_sample(&sample, origin); --queued)
    track_stroke_sample(sample);
}

void track_stroke_up(const EventRecord* event) {
  stroke_tracking_record& t = stroke_tracking;
  // busy is cleared first so that the idle and mouse-up slots stop calling in.
  t.busy = 0;
  if (t.line_mode) return line_up();
  pen_queue_stop();
  while (!pen_queue_empty()) track_stroke_drag(event);
  set_document_port();
  // The newest accepted sample goes in unsmoothed, so the stroke ends at the pen's last kept point
  // instead of one sample behind.
  send_to_stroke(newest(0));
  end_stroke();
  pen_queue_flush();
}

void track_stroke_finish(const EventRecord* event) {
  // Clearing anchor_set first makes line_up paint back to first_anchor.
  cancel_straight_line();
  track_stroke_up(event);
}

void cancel_straight_line() {
  stroke_tracking_record& t = stroke_tracking;
  if (t.marker_shown && current_document != nullptr && document_window() != nullptr) {
    Point p;
    image_to_window_point(current_document, t.first_anchor, &p);
    // Invalidating this 13 by 13 area around the first anchor makes the next update redraw the
    // marker away.
    const Rect r = {int16_t(p.v - 6), int16_t(p.h - 6), int16_t(p.v + 7), int16_t(p.h + 7)};
    GrafPtr saved;
    GetPort(&saved);
    set_document_port();
    InvalRect(&r);
    SetPort(saved);
  }
  t.anchor_set = 0;
  t.marker_shown = 0;
}

void constrain_line_angle(Point anchor, Point* end) {
  int32_t dx = end->h - anchor.h, dy = end->v - anchor.v;
  // Lines that are already horizontal, vertical or diagonal are left as they are.
  if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) return;
  // The bands below split this angle into eight sectors, choosing in turn vertical, one diagonal,
  // horizontal and the other diagonal.
  const Fixed a = FixATan2(dx, -dy);
  if (a >= 77331 && a <= 128450) {
    dx = 0;
  } else if (a >= 128450 && a <= 180223) {
    // For example, dx 6 and dy 4 become 5 and 5; the halving truncates toward zero.
    dx = dy = (dx + dy) / 2;
  } else if (a >= 180223 || a <= -180223) {
    dy = 0;
  } else if (a >= -180223 && a <= -128450) {
    // For example, dx -6 and dy 4 become dx -5 and dy 5.
    dy = (dy - dx) / 2;
    dx = -dy;
  } else if (a >= -128450 && a <= -77331) {
    dx = 0;
  } else if (a >= -77331 && a <= -25558) {
    dx = dy = (dx + dy) / 2;
  } else if (a >= -25558 && a <= 25558) {
    dy = 0;
  } else {
    dx = (dx - dy) / 2;
    dy = -dx;
  }
  end->h = int16_t(anchor.h + dx);
  end->v = int16_t(anchor.v + dy);
}

int16_t straight_line_mode() { return stroke_tracking.line_mode; }

void set_straight_line_mode(int16_t mode) {
  // Any nonzero mode is stored as 1.
  stroke_tracking.line_mode = mode != 0;
  if (mode == 0) cancel_straight_line();
}
