/*
 * Opens the pen tablet driver, keeps a pointer to the record the driver updates, and gives the pen
 * queue a status block copied from that record. init_tablet installs tablet_status_block in
 * pen_tablet only after the driver returns a signed record. close_tablet undoes this and frees
 * both stylus brush states. eraser_end_in_use reads the same record, so it answers false once the
 * tablet is closed.
 */
#include "shell/startup/program_tablet.h"

#include <cstring>

#include "brush/brush_states.h"
#include "brush/pen_tablet.h"
#include "shell/main_loop/event_loop.h"
#include "toolbox/memory.h"
#include "platform/tablet/wacom_driver.h"

uint8_t tablet_open;
uint8_t tablet_has_tilt;
uint8_t tablet_tilt_as_angles;
const uint8_t* tablet_record;

namespace {
int16_t tablet_reference;
// This is a Pascal string: a length byte of 6 followed by the six characters of the driver's name.
const unsigned char tablet_driver_name[] = "\006.Wacom";

OSType record_signature(const uint8_t* record) {
  OSType signature;
  std::memcpy(&signature, record + tablet_signature, sizeof signature);
  return signature;
}
// Reads a T at any byte offset by copying it, so the offset need not be aligned for T.
template <typename T>
T field(const uint8_t* record, int32_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

// The driver's record in the form the pen queue reads, copied afresh on every call: the queue
// asks once a tick, and the driver's tick task keeps the record up to date.
pen_tablet_status* tablet_status_block() {
  if (!tablet_record) return nullptr;
  // The block is static, so every call overwrites it and returns the same address; a held pointer
  // sees the latest values.
  static pen_tablet_status status;
  const uint8_t* r = tablet_record;
  const bool signed_record = record_signature(r) == tablet_record_signature;
  // A record whose signature no longer matches is still copied, but with four zero bytes as the
  // signature.
  std::memcpy(status.signature, signed_record ? "TBLT" : "\0\0\0\0", sizeof status.signature);
  status.capabilities = r[tablet_capabilities];
  status.pressure_levels = field<int16_t>(r, tablet_pressure_levels);
  status.packet_flags = r[tablet_packet_flags];
  status.pressure_threshold = int8_t(r[tablet_threshold]);
  status.raw_pressure = field<uint16_t>(r, tablet_raw_pressure);
  status.time_stamp = field<uint32_t>(r, tablet_time_stamp);
  status.x = field<uint32_t>(r, tablet_x);
  status.y = field<uint32_t>(r, tablet_y);
  status.tilt_field_1 = field<uint16_t>(r, tablet_tilt_1);
  status.tilt_field_2 = field<uint16_t>(r, tablet_tilt_2);
  for (int i = 0; i < 4; ++i) {
    status.tablet_area[i] = field<int16_t>(r, tablet_area + 2 * i);
    status.screen_area[i] = field<int16_t>(r, tablet_screen_area + 2 * i);
  }
  return &status;
}
}  // namespace

void init_tablet() {
  tablet_open = tablet_has_tilt = tablet_tilt_as_angles = 0;
  tablet_record = nullptr;
  if (wacom_open_driver(tablet_driver_name, &tablet_reference) != noErr) return;
  const uint8_t* record = nullptr;
  // If the driver opens but gives no record with the expected signature, it is closed again and
  // the tablet stays off.
  if (wacom_status(tablet_reference, tablet_record_call, &record) != noErr ||
      record_signature(record) != tablet_record_signature) {
    wacom_close_driver(tablet_reference);
    return;
  }
  tablet_record = record;
  tablet_open = 1;
  pen_tablet.status_block = tablet_status_block;
  if (record[tablet_capabilities] & tablet_reports_tilt) {
    tablet_has_tilt = 1;
    tablet_tilt_as_angles = (record[tablet_capabilities] & tablet_tilt_angles) != 0;
  }
  // The eraser end starts with the library's eraser brush, taken up the first time it is used.
  if (main_loop.eraser_brush_state == nullptr) main_loop.eraser_brush_state = NewPtrClear(brush_state_size);
  if (main_loop.eraser_brush_state != nullptr) preset_eraser_brush_state(main_loop.eraser_brush_state);
}

bool eraser_end_in_use() {
  // Both eraser bits must be set; either bit alone does not count.
  return tablet_record != nullptr && (tablet_record[tablet_state] & tablet_eraser_bits) == tablet_eraser_bits;
}

void close_tablet() {
  // The stylus ends' brush states go with the tablet.
  for (Ptr* state : {&main_loop.eraser_brush_state, &main_loop.tip_brush_state}) {
    if (*state != nullptr) DisposePtr(*state);
    *state = nullptr;
  }
  if (!tablet_open) return;
  wacom_close_driver(tablet_reference);
  tablet_open = 0;
  tablet_record = nullptr;
  pen_tablet.status_block = nullptr;
}
