/*
 * Samples the pen, or the mouse when no tablet answers, on each vertical-blank interrupt into a
 * ring buffer, and hands the samples to the stroke code one at a time. pen_sample_task writes at
 * write_position. pen_queue_next reads at read_position and converts tablet coordinates to screen
 * Fixed values with scale_x and scale_y, which pen_queue_start sets. Pressure comes from the
 * pressure tables. init_pen_queue allocates the ring once. pen_queue_start reinstalls the task and
 * clears the ring. pen_queue_stop only stops sampling, while pen_queue_flush removes the task and
 * drops the samples waiting to be read.
 */
#include "brush/pen_queue.h"

#include "brush/pen_tablet.h"
#include "brush/pressure_tables.h"
#include "toolbox/events/events.h"
#include "toolbox/fixmath.h"
#include "toolbox/host/host.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw/ports.h"

pen_queue_record pen_queue = {};
pen_tablet_interface pen_tablet = {};

namespace {

constexpr int32_t wait_ticks = 20;

// The slot index wraps from the last slot to 0.
int32_t next_slot(int32_t position) { return position + 1 == pen_ring_slots ? 0 : position + 1; }

Fixed tablet_scale(int16_t screen_origin, int16_t screen_end, int16_t tablet_origin, int16_t tablet_end) {
  const int32_t span = int32_t(tablet_end) - tablet_origin;
  if (span == 0) return 0;
  // The scale is doubled because pen_queue_next shifts tablet offsets by 15 rather than 16. For
  // example, screen 0..1024 and tablet 0..2048 give 2 * 32768 = 1.0, and a tablet x of 2048 then
  // maps to screen 1024. A span of zero returns 0 and avoids the division.
  return Fixed(2 * ((int64_t(int32_t(screen_end) - screen_origin) << 16) / span));
}

}  // namespace

pen_tablet_status* tablet_status() {
  pen_tablet_status* block = pen_tablet.status_block ? pen_tablet.status_block() : nullptr;
  if (block == nullptr) return nullptr;
  const char* s = block->signature;
  // The block is accepted only if its signature matches; otherwise the tablet is treated as
  // absent.
  return s[0] == 'T' && s[1] == 'B' && s[2] == 'L' && s[3] == 'T' ? block : nullptr;
}

bool init_pen_queue() {
  if (pen_queue.ring == nullptr) {
    pen_queue.ring = reinterpret_cast<pen_sample*>(NewPtr(Size(pen_ring_slots * sizeof(pen_sample))));
    if (pen_queue.ring == nullptr) return false;
  }
  // The ring is kept across calls; only the positions are reset.
  pen_queue.write_position = pen_queue.read_position = 0;
  pen_queue.task = {nullptr, vType, pen_sample_task, 1, 0};
  return init_pressure_tables();
}

void pen_queue_start() {
  if (const pen_tablet_status* block = tablet_status()) {
    pen_queue.scale_x = tablet_scale(block->screen_area[0], block->screen_area[2], block->tablet_area[0],
                                     block->tablet_area[2]);
    pen_queue.scale_y = tablet_scale(block->screen_area[1], block->screen_area[3], block->tablet_area[1],
                                     block->tablet_area[3]);
  }
  // The old task is removed first, so the task is never installed twice.
  pen_queue_remove_task();
  pen_queue.write_position = pen_queue.read_position = 0;
  pen_queue.sampling = true;
  pen_queue.task = {nullptr, vType, pen_sample_task, 1, 0};
  // installed is set only when VInstall succeeds, which is the flag pen_queue_remove_task relies
  // on.
  if (pen_queue.ring != nullptr && VInstall(&pen_queue.task) == noErr) pen_queue.installed = true;
  build_pressure_tables(false);
}

// The task stays installed but writes nothing while sampling is false.
void pen_queue_stop() { pen_queue.sampling = false; }

void pen_queue_flush() {
  pen_queue_remove_task();
  pen_queue.read_position = pen_queue.write_position;
}

void pen_queue_remove_task() {
  if (pen_queue.installed) VRemove(&pen_queue.task);
  pen_queue.installed = false;
}

bool pen_queue_empty() { return pen_queue.read_position == pen_queue.write_position; }

int32_t pen_queue_count() {
  const int32_t n = pen_queue.write_position - pen_queue.read_position;
  // For example, in a ring of N slots with write at 2 and read at N-3, the difference is -N+5,
  // which corrects to 5.
  return n < 0 ? n + pen_ring_slots : n;
}

void pen_queue_wait() {
  const UInt32 start = TickCount();
  // The loop waits at most 20 ticks for a sample, running pump_host_messages on each pass, and
  // stops early if host_current returns null.
  while (pen_queue_empty() && host_current() != nullptr && TickCount() - start <= UInt32(wait_ticks))
    pump_host_messages();
}

void pen_sample_task(VBLTask* task) {
  // vblCount is reset on each call so the task runs again at the next interval.
  task->vblCount = 1;
  if (!pen_queue.sampling || pen_queue.ring == nullptr) return;
  pen_sample& entry = pen_queue.ring[pen_queue.write_position];
  if (const pen_tablet_status* block = tablet_status()) {
    // When no packet is ready, the task returns before the slot is written or the position moves.
    if ((block->packet_flags & packet_available_bits) != packet_available) return;
    // Flags are 1 for a tablet packet and 3 when the carried bit is set; mouse samples carry 0.
    entry = {uint16_t(1 + ((block->packet_flags & packet_flag_carried) ? 2 : 0)),
             uint16_t(block->x),
             uint16_t(block->y),
             block->raw_pressure,
             block->tilt_field_1,
             block->tilt_field_2,
             block->time_stamp};
  } else {
    Point mouse;
    GetMouse(&mouse);
    LocalToGlobal(&mouse);
    entry = {0, uint16_t(mouse.h), uint16_t(mouse.v), 0, 0, 0, TickCount()};
  }
  const int32_t next = next_slot(pen_queue.write_position);
  // One slot always stays empty, which is how a full ring is told apart from an empty one. When
  // the ring is full, the same slot is overwritten on the next tick.
  if (next != pen_queue.read_position) pen_queue.write_position = next;
}

bool pen_queue_next(Fixed* x, Fixed* y, Fixed* pressure, int32_t* time, Fixed* tilt, Fixed* bearing) {
  pump_host_messages();
  if (pen_queue_empty() || pen_queue.ring == nullptr) return false;
  const pen_sample entry = pen_queue.ring[pen_queue.read_position];
  pen_queue.read_position = next_slot(pen_queue.read_position);
  // Only flags of exactly 1 are converted through the tablet scales; every other sample takes the
  // whole-pixel path.
  const pen_tablet_status* block = entry.flags == 1 ? tablet_status() : nullptr;
  if (block == nullptr) {
    *x = Fixed(uint32_t(int16_t(entry.x)) << 16);
    *y = Fixed(uint32_t(int16_t(entry.y)) << 16);
    *pressure = 0x10000;
    *tilt = *bearing = 0;
  } else {
    *x = FixMul(Fixed(uint32_t(int32_t(entry.x) - block->tablet_area[0]) << 15), pen_queue.scale_x) +
         Fixed(uint32_t(int32_t(block->screen_area[0])) << 16);
    *y = FixMul(Fixed(uint32_t(int32_t(entry.y) - block->tablet_area[1]) << 15), pen_queue.scale_y) +
         Fixed(uint32_t(int32_t(block->screen_area[1])) << 16);
    *tilt = *bearing = 0;
    *pressure = 0x10000;
    if (pressure_tables.levels > 0 && pressure_tables.pressure != nullptr) {
      *pressure = pressure_tables.pressure[entry.raw_pressure <= pressure_tables.levels ? entry.raw_pressure
                                                                                          : pressure_tables.levels];
      if (block->capabilities & pen_tilt_as_angles) {
        tilt_from_angles(int16_t(entry.tilt_field_2), int16_t(entry.tilt_field_1), tilt, bearing);
      } else if ((block->capabilities & pen_reports_tilt) && pressure_tables.tilt_built) {
        tilt_from_xy(int8_t(entry.tilt_field_1 & 0xFF), int8_t(entry.tilt_field_2 & 0xFF), tilt, bearing);
        *tilt >>= 8;
        *bearing >>= 8;
      }
    }
  }
  *time = int32_t(entry.time);
  return true;
}
