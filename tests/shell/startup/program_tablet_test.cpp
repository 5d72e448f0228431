#include <gtest/gtest.h>

#include "brush/pen_tablet.h"
#include "platform/tablet/wacom_driver.h"
#include "shell/startup/program_tablet.h"
#include "tests/platform/tablet_fixture.h"

namespace {

class ProgramTablet : public TabletTest {
 protected:
  void TearDown() override {
    close_tablet();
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
  init_tablet();
  EXPECT_FALSE(tablet_open);
  EXPECT_EQ(tablet_status(), nullptr);
}
}  // namespace
