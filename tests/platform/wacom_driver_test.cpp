/*
 * Tests the pen-tablet driver. Opening fails unless a tablet is attached. Once open, a status call
 * hands back a pointer to the driver's record, and the test reads that record's fields at byte
 * offsets. Each move_pen refreshes the record, so the same pointer shows the new pen data.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/tablet/wacom_driver.h"
#include "tests/platform/tablet_fixture.h"

namespace {
// A Pascal string: the first byte is the length of the name that follows.
const unsigned char wacom[] = "\006.Wacom";

using WacomDriver = TabletTest;

// Reads a field at any byte offset through memcpy, because offsets in the record need not be
// aligned for T.
template <typename T>
T field(const uint8_t* record, int32_t offset) {
  T value;
  std::memcpy(&value, record + offset, sizeof value);
  return value;
}

TEST_F(WacomDriver, WithoutATabletTheOpenFails) {
  int16_t reference = 0;
  EXPECT_NE(wacom_open_driver(wacom, &reference), noErr);
  const uint8_t* record = nullptr;
  EXPECT_NE(wacom_status(reference, tablet_record_call, &record), noErr);
}

TEST_F(WacomDriver, RecordFollowsThePen) {
  set_tablet_attached(true);
  int16_t reference = 0;
  ASSERT_EQ(wacom_open_driver(wacom, &reference), noErr);
  const uint8_t* record = nullptr;
  ASSERT_EQ(wacom_status(reference, tablet_record_call, &record), noErr);
  EXPECT_EQ(field<uint32_t>(record, tablet_signature), tablet_record_signature);
  EXPECT_EQ(record[tablet_capabilities], tablet_reports_tilt);
  EXPECT_EQ(field<int16_t>(record, tablet_pressure_levels), tablet_levels);
  EXPECT_EQ(field<int16_t>(record, tablet_screen_area + 4), 200);
  EXPECT_EQ(record[tablet_packet_flags], 0) << "no pen input yet";

  move_pen(true);
  EXPECT_EQ(record[tablet_state], tablet_eraser_bits);
  EXPECT_EQ(record[tablet_packet_flags], 0x80);
  EXPECT_EQ(field<uint16_t>(record, tablet_raw_pressure), 512);
  EXPECT_EQ(field<uint32_t>(record, tablet_x), 30u);
  EXPECT_EQ(field<uint32_t>(record, tablet_y), 40u);
  // Tilt values sit in the low byte. Read as signed, -1.0 and 0.25 come out as -100 and 25.
  EXPECT_EQ(int8_t(field<uint16_t>(record, tablet_tilt_1)), -100);
  EXPECT_EQ(int8_t(field<uint16_t>(record, tablet_tilt_2)), 25);

  // Status call 21 is refused. After close, even the record call is refused.
  EXPECT_NE(wacom_status(reference, 21, &record), noErr);
  EXPECT_EQ(wacom_close_driver(reference), noErr);
  EXPECT_NE(wacom_status(reference, tablet_record_call, &record), noErr);
}
}  // namespace
