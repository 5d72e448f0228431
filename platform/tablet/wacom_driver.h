// The pen tablet driver, opened by the name ".Wacom" like a device driver. It stands on the
// host's tablet axes: status call 20 answers the address of the driver's own record, which a
// tick task keeps up to date from the host while the driver is open. Without a tablet the open
// fails, and the program uses the mouse at full pressure.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The driver's record, in the byte order of the machine.
constexpr int32_t tablet_record_size = 100;
enum tablet_record_offset : int32_t {
  tablet_signature = 36,      // "TBLT" as a 32-bit value
  tablet_state = 40,          // 0x30: the eraser end is in use
  tablet_capabilities = 41,   // 0x02 tilt; 0x20 (with 0x02) tilt as two angles
  tablet_pressure_levels = 42,  // i16: the largest raw pressure
  tablet_packet_flags = 52,   // bits 7, 6 = 1, 0: a packet is there
  tablet_threshold = 53,      // i8
  tablet_raw_pressure = 62,   // u16
  tablet_time_stamp = 64,     // u32
  tablet_x = 68,              // u32
  tablet_y = 72,              // u32
  tablet_tilt_1 = 80,         // u16: x tilt in the low byte
  tablet_tilt_2 = 82,         // u16: y tilt in the low byte
  tablet_area = 84,           // 4 x i16: x origin, y origin, x end, y end
  tablet_screen_area = 92,    // 4 x i16
};
constexpr OSType tablet_record_signature = four_cc("TBLT");
constexpr uint8_t tablet_eraser_bits = 0x30;
constexpr uint8_t tablet_reports_tilt = 0x02, tablet_tilt_angles = 0x20;
constexpr int16_t tablet_record_call = 20;
constexpr int16_t tablet_levels = 1023;

enum : OSErr { tablet_no_device = -21, tablet_not_open = -28, tablet_bad_call = -18 };

// What the host found: a pen device is attached. Set before the driver is opened.
void set_tablet_attached(bool attached);

OSErr wacom_open_driver(ConstStr255Param name, int16_t* reference);
// Call 20 answers the record's address in *record.
OSErr wacom_status(int16_t reference, int16_t call, const uint8_t** record);
OSErr wacom_close_driver(int16_t reference);

// Brings the record up to date from the host's axes, the mouse position and the clock.
void refresh_tablet_record();
