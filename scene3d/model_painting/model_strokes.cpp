// The 3D stroke: pen samples dropped and smoothed as in a document window (the same tracking
// ring), each painted point mapped through the view pixels into texture space, and jumps across
// the texture's seam unwrapped so that the engine's segment runs beyond the edge.
#include <cstdlib>

#include "brush/pen_queue.h"
#include "brush/stroke_damage.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_tracking.h"
#include "imagestore/image/image_record.h"
#include "scene3d/model_painting/model_painting.h"
#include "scene3d/painting/screen_to_texture.h"
#include "scene3d/windows/model_windows.h"
#include "toolbox/quickdraw.h"
#include "toolbox/windows.h"

model_stroke_engine model_stroke_procs = {start_stroke, stroke_to_point, flush_stroke_damage, end_stroke};
Fixed last_texture_point[2] = {0, 0};

namespace {

constexpr Fixed unit = 0x10000;
// Unwrapped points stay this far inside the 16.16 range; beyond it the stroke starts afresh
// inside the image (after many turns around a cylinder).
constexpr int64_t unwrap_limit = int64_t(16000) << 16;

int16_t round_fixed(Fixed a) { return int16_t((int64_t(a) + 0x8000) >> 16); }

void set_model_port() {
  if (current_model_window) SetPort(current_model_window);
}

// The next pen sample in the model window's coordinates.
bool next_window_sample(stroke_sample* sample) {
  if (!pen_queue_next(&sample->x, &sample->y, &sample->pressure, &sample->time, &sample->tilt, &sample->bearing))
    return false;
  Point origin{0, 0};
  GlobalToLocal(&origin);
  sample->x += Fixed(uint32_t(int32_t(origin.h)) << 16);
  sample->y += Fixed(uint32_t(int32_t(origin.v)) << 16);
  return true;
}

void keep_sample(const stroke_sample& sample) {
  stroke_tracking_record& t = stroke_tracking;
  t.ring[t.ring_position] = sample;
  t.ring_position = int16_t((t.ring_position + 1) & 3);
  ++t.sample_count;
  t.last_time = sample.time;
  t.last_position = {round_fixed(sample.y), round_fixed(sample.x)};
}

// The k-th newest accepted sample (0: the newest).
const stroke_sample& newest(int k) { return stroke_tracking.ring[(stroke_tracking.ring_position - 1 - k) & 3]; }

// Maps a window point of sample into texture space in place; true when it lands on the current
// document, the texture being painted.
bool map_to_texture(stroke_sample* sample, image_record** image, int16_t* slot) {
  int32_t point[2] = {sample->x, sample->y};
  if (!screen_to_texture_subpixel(current_scene(), point, point, image, slot) || *image != current_document)
    return false;
  sample->x = point[0];
  sample->y = point[1];
  return true;
}

// The point mapped and painted; a point off the texture ends the engine's stroke, and a later
// one on it starts a new one.
void paint_window_point(stroke_sample point) {
  image_record* image = nullptr;
  int16_t slot = -1;
  if (map_to_texture(&point, &image, &slot)) {
    stroke_3d_seam_step(image, &point, slot);
  } else if (stroke_tracking.stroke_started) {
    model_stroke_procs.end();
    stroke_tracking.stroke_started = 0;
  }
}

void start_engine(image_record* image, stroke_sample* point, int16_t slot) {
  last_texture_point[0] = point->x;
  last_texture_point[1] = point->y;
  model_stroke_procs.start(point, true, image, slot);
  stroke_tracking.stroke_started = 1;
}

// q moved by whole periods to within half a period of last; true when it moved.
bool unwrap(int64_t last, int64_t period, int64_t& q) {
  if (period <= 0) return false;
  const int64_t half = period / 2;
  bool moved = false;
  if (last - half > q) {
    q += (last - half - q + period - 1) / period * period;
    moved = true;
  }
  if (last + half < q) {
    q -= (q - last - half + period - 1) / period * period;
    moved = true;
  }
  return moved;
}

}  // namespace

bool stroke_3d_begin(EventRecord* event) {
  set_model_port();
  model_window_hooks.set_tool_cursor();
  pen_queue_start();
  pen_queue_wait();
  stroke_sample first;
  if (!next_window_sample(&first)) {
    // No sample came in time: the click itself, at full pressure.
    first = {Fixed(uint32_t(int32_t(event->where.h)) << 16), Fixed(uint32_t(int32_t(event->where.v)) << 16),
             int32_t(TickCount()), unit, 0, 0};
  }
  stroke_tracking_record& t = stroke_tracking;
  t.ring_position = 0;
  t.sample_count = 0;
  keep_sample(first);
  t.stroke_started = 0;
  return true;
}

bool stroke_3d_continue() {
  set_model_port();
  stroke_sample sample;
  if (!next_window_sample(&sample)) return false;
  stroke_tracking_record& t = stroke_tracking;
  const Point position = {round_fixed(sample.y), round_fixed(sample.x)};
  const int64_t dv = int64_t(t.last_position.v) - position.v, dh = int64_t(t.last_position.h) - position.h;
  if (int64_t(sample.time) - t.last_time < drop_ticks && dv * dv + dh * dh < drop_square_distance) return true;
  keep_sample(sample);
  if (t.sample_count == 2) {
    // The first sample starts the engine now that the pen has moved; the ring keeps it in
    // window coordinates for the smoothing of the next point.
    stroke_sample first = newest(1);
    image_record* image = nullptr;
    int16_t slot = -1;
    if (map_to_texture(&first, &image, &slot)) start_engine(image, &first, slot);
    return true;
  }
  paint_window_point(smooth_sample(newest(2), newest(1), newest(0)));
  return true;
}

void stroke_3d_seam_step(image_record* image, stroke_sample* point, int16_t slot) {
  if (!stroke_tracking.stroke_started) {
    start_engine(image, point, slot);
    return;
  }
  const int64_t width = int64_t(image->width) << 16, height = int64_t(image->height) << 16;
  int64_t u = point->x, v = point->y;
  const bool moved_u = unwrap(last_texture_point[0], width, u);
  const bool moved_v = unwrap(last_texture_point[1], height, v);
  if (std::llabs(u) > unwrap_limit || std::llabs(v) > unwrap_limit) {
    // Too far from the image for 16.16: a new stroke at the point's own place.
    model_stroke_procs.end();
    stroke_tracking.stroke_started = 0;
    start_engine(image, point, slot);
    return;
  }
  if (moved_u || moved_v) model_stroke_procs.flush_damage();
  point->x = Fixed(u);
  point->y = Fixed(v);
  last_texture_point[0] = point->x;
  last_texture_point[1] = point->y;
  model_stroke_procs.to_point(point);
  stroke_tracking.stroke_started = 1;
}

void stroke_3d_end() {
  pen_queue_stop();
  while (!pen_queue_empty() && stroke_3d_continue()) {
  }
  set_model_port();
  // The last accepted sample, unsmoothed: a click without movement paints one point here.
  paint_window_point(newest(0));
  if (stroke_tracking.stroke_started) {
    model_stroke_procs.end();
    stroke_tracking.stroke_started = 0;
  }
  pen_queue_flush();
}
