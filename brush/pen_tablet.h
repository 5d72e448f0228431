// What the pen queue reads of the tablet: the driver's status block, by field. The tablet layer
// of the platform installs the procedure that hands out its block, refreshed from the pen's
// latest packet; while none is installed, or it hands out none, there is no tablet and the pen
// is the mouse.
#pragma once

#include <cstdint>

struct pen_tablet_status {
  char signature[4];          // "TBLT" when a tablet is present
  uint8_t capabilities;       // pen_reports_tilt, pen_tilt_as_angles
  int16_t pressure_levels;    // the largest raw pressure
  uint8_t packet_flags;       // bits 7..6 = 1, 0: a packet is available; bit 5 goes into the sample
  int8_t pressure_threshold;  // raw pressures up to it count as none
  uint16_t raw_pressure;
  uint32_t time_stamp;        // ticks
  uint32_t x;                 // the low 16 bits are used
  uint32_t y;
  uint16_t tilt_field_1;      // azimuth in degrees, or the x tilt in its low byte
  uint16_t tilt_field_2;      // altitude in degrees, or the y tilt in its low byte
  int16_t tablet_area[4];     // x origin, y origin, x end, y end
  int16_t screen_area[4];
};

enum : uint8_t { pen_reports_tilt = 2, pen_tilt_as_angles = 32 };
enum : uint8_t { packet_available_bits = 0xC0, packet_available = 0x80, packet_flag_carried = 0x20 };

struct pen_tablet_interface {
  pen_tablet_status* (*status_block)();
};
extern pen_tablet_interface pen_tablet;

// The block when a tablet is present (its signature is "TBLT"), else none.
pen_tablet_status* tablet_status();
