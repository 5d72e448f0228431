// The headless screen and host that the pen tablet tests run on, and a pen that moves over it.
#pragma once

#include <gtest/gtest.h>

#include "platform/tablet/wacom_driver.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/quickdraw.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

class TabletTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_open(200, 100));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
  }
  void TearDown() override {
    set_tablet_attached(false);
    events_reset();
    host_set(nullptr);
    screen_close();
  }

  // The pen at (h 30, v 40) with half pressure, tilted fully left and a quarter down; the
  // driver's record is brought up to date.
  static void move_pen(bool eraser) {
    host_input input = {};
    input.kind = host_input_kind::mouse_moved;
    input.where = {40, 30};
    input.tablet = {true, 0.5f, -1.0f, 0.25f, eraser};
    headless_push_input(input);
    pump_host_messages();
    refresh_tablet_record();
  }
};
