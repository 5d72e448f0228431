// Model dialogs on a headless screen with the program's resources, answered with keys.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/menus.h"
#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

struct headless_dialogs {
  void open() {
    ASSERT_TRUE(screen_open(800, 600));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    InitMenus();
    resources = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_NE(resources, -1);
  }
  void close() {
    if (resources != -1) CloseResFile(resources);
    while (WindowPtr w = FrontWindow()) DisposeWindow(w);
    menus_reset();
    events_reset();
    host_set(nullptr);
    screen_close();
  }

  // "\r" Return, "\b" backspace, "\x1b" Escape; other characters are typed into the selected
  // text item.
  static void type_keys(const std::string& keys) {
    for (char c : keys) {
      headless_push_key(uint8_t(c), c == '\r' ? 36 : c == '\b' ? 0x33 : c == '\x1b' ? 0x35 : 0);
    }
  }

  short resources = -1;
};
