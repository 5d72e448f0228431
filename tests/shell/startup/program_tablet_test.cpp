#include <gtest/gtest.h>

#include <cstring>

#include "brush/pen_tablet.h"
#include "platform/tablet/wacom_driver.h"
#include "shell/main_loop/event_loop.h"
#include "shell/startup/program_tablet.h"
#include "tests/platform/tablet_fixture.h"
#include "toolbox/memory.h"

namespace {

class ProgramTablet : public TabletTest {
 protected:
  void TearDown() override {
    close_tablet();
    DisposePtr(main_loop.eraser_brush_state);
    main_loop.eraser_brush_state = nullptr;
    TabletTest::TearDown();
  }
};

// The pen queue reads the driver's record through the status block while the tablet is open,
// and falls back to the mouse once it is closed.
TEST_F(ProgramTablet, ThePenQueueSeesTheDriverRecordWhileItIsOpen) {
  set_tablet_attached(true);
  init_tablet();
  ASSERT_TRUE(tablet_open);

  move_pen(false);

  const pen_tablet_status* status = tablet_status();
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->pressure_levels, tablet_levels);
  EXPECT_EQ(status->packet_flags, 0x80);
  EXPECT_EQ(status->raw_pressure, 512);
  EXPECT_EQ(status->x, 30u);
  EXPECT_EQ(status->y, 40u);
  EXPECT_EQ(status->screen_area[2], 200);

  close_tablet();
  EXPECT_EQ(tablet_status(), nullptr);
}

TEST_F(ProgramTablet, WithoutATabletThePenIsTheMouse) {
  main_loop.eraser_brush_state = nullptr;
  init_tablet();
  EXPECT_FALSE(tablet_open);
  EXPECT_EQ(tablet_status(), nullptr);
  EXPECT_EQ(main_loop.eraser_brush_state, nullptr);
  EXPECT_FALSE(eraser_end_in_use());
}

// The tablet's eraser end starts with the painting tool (its brush named by string list 29),
// and the driver's record tells which end is down.
TEST_F(ProgramTablet, TheEraserEndHasAPaintingToolStateAndTheRecordTellsWhichEndIsDown) {
  set_tablet_attached(true);
  main_loop.eraser_brush_state = nullptr;
  init_tablet();
  ASSERT_NE(main_loop.eraser_brush_state, nullptr);
  int16_t tool;
  std::memcpy(&tool, main_loop.eraser_brush_state, sizeof tool);
  EXPECT_EQ(tool, 4);
  move_pen(true);
  EXPECT_TRUE(eraser_end_in_use());
  move_pen(false);
  EXPECT_FALSE(eraser_end_in_use());
}
}  // namespace
