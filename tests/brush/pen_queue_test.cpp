// The pen sample queue and the tablet's pressure and tilt tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "brush/pen_queue.h"
#include "brush/pen_tablet.h"
#include "brush/pressure_tables.h"
#include "brush/tracking_parameters.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"

namespace {

constexpr Fixed fixed_one = 0x10000;

class PenQueueTest : public ::testing::Test {
 protected:
  // These are static because the captureless lambda given to status_block can reach only static
  // members.
  static inline pen_tablet_status block;
  static inline bool tablet_present = false;

  void SetUp() override {
    block = {};
    std::memcpy(block.signature, "TBLT", 4);
    block.pressure_levels = 256;
    block.pressure_threshold = 10;
    // with_tablet checks that start-up clears these flags, so the test starts them non-zero.
    block.packet_flags = 0x80;
    for (int k = 0; k < 4; ++k) block.screen_area[k] = block.tablet_area[k] = 0;
    tablet_present = false;
    // The block is handed out only after with_tablet, so tests without it run as if no tablet were
    // attached.
    pen_tablet.status_block = [] { return tablet_present ? &block : nullptr; };
    ASSERT_TRUE(init_pen_queue());
  }

  void TearDown() override {
    pen_queue_remove_task();
    DisposePtr(reinterpret_cast<Ptr>(pen_queue.ring));
    pen_queue = {};
    if (pressure_tables.pressure != nullptr) DisposePtr(reinterpret_cast<Ptr>(pressure_tables.pressure));
    pressure_tables = {};
    pen_tablet = {};
    // Fixed tracking values are restored, so a test's change to the pressure scale or exponent
    // does not carry into the next.
    tracking_parameters = {36 << 16, 55050, fixed_one, 0x16B85};
  }

  static void with_tablet(int16_t levels, uint8_t capabilities = 0) {
    tablet_present = true;
    block.pressure_levels = levels;
    block.capabilities = capabilities;
    ASSERT_TRUE(init_pressure_tables());
    EXPECT_EQ(block.packet_flags, 0) << "the start-up clears the packet-available bit";
    // Marks a packet ready, so each pen_sample_task run reads the block as a new sample.
    block.packet_flags = packet_available;
  }

  struct taken {
    Fixed x, y, pressure, tilt, bearing;
    int32_t time;
  };
  // pen_queue_next takes time before tilt and bearing, unlike the field order of taken.
  static bool next(taken* t) { return pen_queue_next(&t->x, &t->y, &t->pressure, &t->time, &t->tilt, &t->bearing); }
};

TEST_F(PenQueueTest, RingHolds499AndDropsTheNewestWhenFull) {
  with_tablet(256);
  // Sampling is turned on directly, so the task queues samples without pen_queue_start.
  pen_queue.sampling = true;
  for (int k = 0; k < 600; ++k) {
    block.x = uint32_t(k);
    pen_sample_task(&pen_queue.task);
  }
  // After 600 runs the write position stops at 499: the ring keeps 499 samples and drops every one
  // after that.
  EXPECT_EQ(pen_queue.write_position, 499);
  taken t{};
  ASSERT_TRUE(next(&t));
  block.x = 1000;
  pen_sample_task(&pen_queue.task);
  int count = 0;
  uint16_t last_x = 0;
  while (!pen_queue_empty()) {
    // The stored x is read before next consumes the entry, so the last value read is the x of the
    // newest sample.
    last_x = pen_queue.ring[pen_queue.read_position].x;
    ASSERT_TRUE(next(&t));
    ++count;
  }
  EXPECT_EQ(count, 499);
  EXPECT_EQ(last_x, 1000) << "room again after a read";
  EXPECT_EQ(pen_queue.task.vblCount, 1) << "runs again next tick";
}

TEST_F(PenQueueTest, EmptyQueueLeavesTheOutputsAlone) {
  // Aggregate order is x, y, pressure, tilt, bearing, time, so bearing is 5 and time is 6.
  taken t = {1, 2, 3, 4, 5, 6};
  EXPECT_FALSE(next(&t));
  EXPECT_EQ(t.x, 1);
  EXPECT_EQ(t.bearing, 5);
  EXPECT_EQ(t.time, 6);
}

TEST_F(PenQueueTest, TabletSampleScaledToTheScreenWithItsPressure) {
  with_tablet(256);
  const int16_t tablet_area[4] = {0, 0, 1000, 2000};
  const int16_t screen_area[4] = {10, 20, 510, 520};
  std::memcpy(block.tablet_area, tablet_area, sizeof tablet_area);
  std::memcpy(block.screen_area, screen_area, sizeof screen_area);
  pen_queue_start();
  block.x = 0x30000 | 500;  // only the low 16 bits count
  block.y = 1000;
  block.raw_pressure = 256;
  block.time_stamp = 77;
  pen_sample_task(&pen_queue.task);
  block.packet_flags = 0xC0;  // no packet
  // A run with no packet adds nothing, so exactly one sample is queued.
  pen_sample_task(&pen_queue.task);
  taken t{};
  ASSERT_TRUE(next(&t));
  // x follows the first and third area values: 10 + 500 × (510 - 10) / (1000 - 0) = 260. y follows
  // the second and fourth: 20 + 1000 × 500 / 2000 = 270.
  EXPECT_EQ(t.x, 260 * fixed_one);
  EXPECT_EQ(t.y, 270 * fixed_one);
  EXPECT_EQ(t.pressure, fixed_one);
  EXPECT_EQ(t.time, 77);
  EXPECT_TRUE(pen_queue_empty());
}

TEST_F(PenQueueTest, PressureResponse) {
  with_tablet(256);
  const Fixed* table = pressure_tables.pressure;
  // Raw values up to the threshold of 10 give no pressure.
  for (int raw = 0; raw <= 10; ++raw) EXPECT_EQ(table[raw], 0) << raw;
  EXPECT_EQ(table[256], fixed_one);
  // Raw 133 lies halfway above the threshold: (133 - 10) / (256 - 10) = 0.5. The table expects
  // that fraction raised to the power 1.42.
  EXPECT_NEAR(table[133] / 65536.0, std::pow(0.5, 1.42), 0.01);
  for (int raw = 12; raw <= 256; ++raw) EXPECT_GE(table[raw], table[raw - 1]) << raw;

  // Level counts of 1 and 0 give full pressure for raw 0 and 1 rather than a curve.
  for (int16_t levels : {1, 0}) {
    block.pressure_levels = levels;
    build_pressure_tables(false);
    EXPECT_EQ(pressure_tables.pressure[0], fixed_one) << levels;
    EXPECT_EQ(pressure_tables.pressure[1], fixed_one) << levels;
  }
}

TEST_F(PenQueueTest, PressureScaleReachesFullPressureSooner) {
  with_tablet(100);
  block.pressure_threshold = 0;
  tracking_parameters.pressure_scale = fixed_one / 2;
  tracking_parameters.pressure_exponent = fixed_one;
  build_pressure_tables(true);
  EXPECT_EQ(pressure_tables.pressure[50], fixed_one);
  // With scale 0.5 and exponent 1, the fraction is doubled and capped at 1: raw 25 of 100 gives
  // 0.25 / 0.5 = 0.5, and raw 50 is already full.
  EXPECT_NEAR(pressure_tables.pressure[25], fixed_one / 2, 2);
}

// With exponent and scale 1.0 the table is the fraction itself (the power gives 0 below
// 21/65536), rounded to nearest also for drivers whose levels are beyond the toolbox ratio's
// 16-bit arguments.
TEST_F(PenQueueTest, PressureFractionsRoundToNearest) {
  tracking_parameters.pressure_exponent = one;
  struct driver {
    int16_t levels;
    int8_t threshold;
  };
  // The second driver spans 32767 - (-5) = 32772 levels, more than a signed 16-bit argument holds.
  for (const driver d : {driver{256, 10}, driver{32767, -5}}) {
    block.pressure_threshold = d.threshold;
    with_tablet(d.levels);
    for (int32_t i = std::max(d.threshold + 1, 0); i <= d.levels; ++i) {
      // For example, 256 levels with threshold 10 at raw 133 gives 123 / 246 × 65536 = 32768.
      const Fixed exact = Fixed(std::lround(double(i - d.threshold) * one / (d.levels - d.threshold)));
      ASSERT_EQ(pressure_tables.pressure[i], exact < 21 ? 0 : exact) << d.levels << ": " << i;
    }
  }
}

TEST_F(PenQueueTest, AngleTilt) {
  struct angle_case {
    int16_t altitude, azimuth;
    Fixed tilt, bearing;
  };
  // Altitude 90 gives no tilt, and 15 or -5 give the full 65535. Bearing is (90 - azimuth) mod 360
  // degrees, at 182 per degree: 0 gives 90, 180 gives 270, 91 gives 359.
  const angle_case cases[] = {
      {90, 90, 0, 0},           {15, 0, 65535, 90 * 182},    {-5, 180, 65535, 270 * 182},
      {45, 91, 45 * 874, 359 * 182},
  };
  for (const angle_case& c : cases) {
    Fixed tilt, bearing;
    tilt_from_angles(c.altitude, c.azimuth, &tilt, &bearing);
    EXPECT_EQ(tilt, c.tilt) << c.altitude;
    EXPECT_EQ(bearing, c.bearing) << c.azimuth;
  }
}

TEST_F(PenQueueTest, XyTiltOnAGridPointIsTheGridEntry) {
  with_tablet(256, pen_reports_tilt);
  ASSERT_TRUE(pressure_tables.tilt_built);
  Fixed tilt, bearing;
  // The grid is 31 wide with its centre at 15 and 7 units per step: column 15 + 14 / 7 = 17, row
  // 15 - 21 / 7 = 12.
  tilt_from_xy(14, -21, &tilt, &bearing);  // column 17, row 12
  const uint16_t entry = pressure_tables.tilt_grid[12 * 31 + 17];
  // The entry's high byte is the tilt and its low byte the bearing, each taken as a whole Fixed
  // number.
  EXPECT_EQ(tilt, (entry >> 8) << 16);
  EXPECT_EQ(bearing, (entry & 0xFF) << 16);
  tilt_from_xy(0, 0, &tilt, &bearing);
  EXPECT_EQ(tilt, 0);
  // Between grid points the result lies between the neighbours.
  Fixed t0, t1, b;
  // 14 and 21 are neighbouring grid points along x, so 17 falls between them.
  tilt_from_xy(14, 0, &t0, &b);
  tilt_from_xy(21, 0, &t1, &b);
  tilt_from_xy(17, 0, &tilt, &bearing);
  EXPECT_GT(tilt, t0);
  EXPECT_LT(tilt, t1);
}

TEST_F(PenQueueTest, MouseSampleIsTheGlobalPositionAtFullPressure) {
  ASSERT_TRUE(screen_open(320, 240));
  host_set(headless_host());
  events_reset();
  InitGraf();
  host_input moved{};
  moved.kind = host_input_kind::mouse_moved;
  // where holds the vertical coordinate first, so the sample's x is 50 and its y is 60.
  moved.where = {60, 50};
  headless_push_input(moved);
  pen_queue_start();
  EXPECT_TRUE(pen_queue.installed);
  pen_queue_wait();
  taken t{};
  ASSERT_TRUE(next(&t));
  EXPECT_EQ(t.x, 50 * fixed_one);
  EXPECT_EQ(t.y, 60 * fixed_one);
  EXPECT_EQ(t.pressure, fixed_one);
  EXPECT_EQ(t.tilt, 0);
  pen_queue_stop();
  // Stopping removes the task, and flushing empties what it queued.
  pen_queue_flush();
  EXPECT_TRUE(pen_queue_empty());
  EXPECT_FALSE(pen_queue.installed);
  events_reset();
  host_set(nullptr);
  screen_close();
}

}  // namespace
