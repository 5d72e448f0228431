/*
 * Emulates a pen tablet driver over the host's tablet axes. Opening ".Wacom" while a tablet is
 * attached fills a static record's fixed fields and installs a tick task that calls
 * refresh_tablet_record. Status call 20 hands out the record's address, so callers read it
 * directly as the task rewrites it; closing removes the task. All state is module-level: attached
 * is set by the host beforehand, and open guards the record and task.
 */
#include "platform/tablet/wacom_driver.h"

#include <cmath>
#include <cstring>

#include "toolbox/events/events.h"
#include "toolbox/events/retrace.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

namespace {
constexpr int16_t driver_reference = -33;  // the unit's number, as a driver's reference
// A Pascal string: length byte 6, then the text.
const unsigned char driver_name[] = "\006.Wacom";

bool attached;
bool open;
// The record whose address status call 20 answers; it stays valid after close.
uint8_t record[tablet_record_size];
VBLTask refresh_task;

template <typename T>
void put(int32_t offset, T value) {
  std::memcpy(record + offset, &value, sizeof value);
}

void refresh_each_tick(VBLTask* task) {
  refresh_tablet_record();
  // The task runs when vblCount reaches zero, so it is set back to 1 to run again next tick.
  task->vblCount = 1;
}

// Clamps to -1..1 and scales, e.g. 0.5 gives 50 and -0.25 gives -25, stored as byte 0xE7.
int8_t raw_tilt(float tilt) { return int8_t(std::lround(std::fmax(-1.0f, std::fmin(1.0f, tilt)) * 100.0f)); }

void fill_fixed_fields() {
  // Zeroing leaves the threshold and the tilt-angles capability bit at zero.
  std::memset(record, 0, sizeof record);
  put<uint32_t>(tablet_signature, tablet_record_signature);
  record[tablet_capabilities] = tablet_reports_tilt;
  put<int16_t>(tablet_pressure_levels, tablet_levels);
  // The tablet covers the screen one to one.
  const int16_t area[4] = {0, 0, the_screen().width, the_screen().height};
  std::memcpy(record + tablet_area, area, sizeof area);
  std::memcpy(record + tablet_screen_area, area, sizeof area);
}
}  // namespace

void set_tablet_attached(bool is_attached) { attached = is_attached; }

OSErr wacom_open_driver(ConstStr255Param name, int16_t* reference) {
  // Compares the length byte and six characters, so a longer or differently cased name fails.
  if (name == nullptr || std::memcmp(name, driver_name, sizeof driver_name - 1) != 0 || !attached)
    return tablet_no_device;
  // A repeated open installs nothing new, and one close ends the driver however many opens came
  // before.
  if (!open) {
    fill_fixed_fields();
    refresh_task = {};
    refresh_task.qType = vType;
    refresh_task.vblAddr = refresh_each_tick;
    refresh_task.vblCount = 1;
    VInstall(&refresh_task);
    open = true;
  }
  *reference = driver_reference;
  return noErr;
}

// Answers the live record, not a copy.
OSErr wacom_status(int16_t reference, int16_t call, const uint8_t** answer) {
  if (!open || reference != driver_reference) return tablet_not_open;
  if (call != tablet_record_call) return tablet_bad_call;
  *answer = record;
  return noErr;
}

OSErr wacom_close_driver(int16_t reference) {
  if (!open || reference != driver_reference) return tablet_not_open;
  VRemove(&refresh_task);
  open = false;
  return noErr;
}

void refresh_tablet_record() {
  const host_tablet_axes axes = current_tablet_axes();
  // The eraser bits are set before the presence check; without a pen the other fields keep their
  // last values.
  record[tablet_state] = axes.eraser ? tablet_eraser_bits : 0;
  if (!axes.present) return;
  // The mouse in the desktop's port is the pen's place on the screen.
  GrafPtr saved;
  // GetMouse gives coordinates in the current port, so the desktop's port is set and the caller's
  // port restored afterwards.
  GetPort(&saved);
  SetPort(GetWMgrPort());
  Point where;
  GetMouse(&where);
  SetPort(saved);
  const float pressure = std::fmax(0.0f, std::fmin(1.0f, axes.pressure));
  // E.g. pressure 0.5 gives lround(511.5) = 512 of 1023.
  put<uint16_t>(tablet_raw_pressure, uint16_t(std::lround(pressure * tablet_levels)));
  put<uint32_t>(tablet_time_stamp, uint32_t(TickCount()));
  // The 16-bit coordinate is zero-extended, so -1 becomes 65535.
  put<uint32_t>(tablet_x, uint32_t(uint16_t(where.h)));
  put<uint32_t>(tablet_y, uint32_t(uint16_t(where.v)));
  put<uint16_t>(tablet_tilt_1, uint8_t(raw_tilt(axes.tilt_x)));
  put<uint16_t>(tablet_tilt_2, uint8_t(raw_tilt(axes.tilt_y)));
  // Bit 7 set and bit 6 clear: a packet is there.
  record[tablet_packet_flags] = 0x80;
}
