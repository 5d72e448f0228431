// The pen sample queue: a tick task appends one raw pen sample a tick to a ring while a stroke is
// tracked, and the tracking code takes them out in screen coordinates with pressure, tilt and
// bearing. The task runs on the program's one thread from the toolbox's message pump, which the
// waits below and the event loop call; the ring keeps one writer and one reader all the same,
// and one slot always stays empty.
#pragma once

#include <cstdint>

#include "toolbox/events/retrace.h"
#include "toolbox/types.h"

// One raw entry of the ring.
struct pen_sample {
  uint16_t flags;  // 0 mouse; 1 tablet; 2 added to 1 with the packet's carried flag
  uint16_t x;      // tablet x, or the mouse's global h
  uint16_t y;
  uint16_t raw_pressure;
  uint16_t tilt_field_1;
  uint16_t tilt_field_2;
  uint32_t time;
};

constexpr int32_t pen_ring_slots = 500;

struct pen_queue_record {
  pen_sample* ring;  // pen_ring_slots entries
  int32_t write_position;
  int32_t read_position;
  bool sampling;
  bool installed;
  VBLTask task;
  Fixed scale_x;  // tablet to screen
  Fixed scale_y;
};
extern pen_queue_record pen_queue;

// Start-up, after the tablet layer: the ring and, with a tablet, the pressure table; false when
// memory is short (start-up then ends with the out-of-memory message).
bool init_pen_queue();
// A stroke starts: the tablet scale, the ring emptied, sampling on, the task installed, the
// pressure table brought up to date.
void pen_queue_start();
// The button is up: no more samples; the task stays installed.
void pen_queue_stop();
// The task removed and every queued sample dropped.
void pen_queue_flush();
// Removes the task when installed; also at quit.
void pen_queue_remove_task();
bool pen_queue_empty();
// The samples queued now.
int32_t pen_queue_count();
// Until a sample is queued or more than 20 ticks have passed, pumping the host's messages.
void pen_queue_wait();
// Pumps once, then takes the oldest sample in screen coordinates (16.16); false, with the
// outputs untouched, when none is queued.
bool pen_queue_next(Fixed* x, Fixed* y, Fixed* pressure, int32_t* time, Fixed* tilt, Fixed* bearing);

// The task: one sample from the tablet's block or the mouse, appended unless the ring is full.
void pen_sample_task(VBLTask* task);
