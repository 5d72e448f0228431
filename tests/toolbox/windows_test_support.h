// The Window Manager's tests: a fresh headless screen with the desktop, windows made by
// title, and the window events taken as the event loop takes them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"
#include "toolbox/windows/window_list.h"

struct window_event {
  EventKind what;
  WindowPtr window;
  bool active;
  bool operator==(const window_event&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const window_event& e) {
  return out << (e.what == activateEvt ? (e.active ? "activate " : "deactivate ") : "update ") << e.window;
}

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(screen_open(screen_width, screen_height));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
  }
  void TearDown() override {
    while (wm().list) DisposeWindow(as_window(wm().list));
    events_reset();
    host_set(nullptr);
    screen_close();
  }

  static WindowPtr make(const char* title, Rect bounds, int16_t proc = zoomDocProc, bool visible = true,
                        WindowPtr behind = in_front_of_all) {
    Str255 text;
    text[0] = uint8_t(std::strlen(title));
    std::memcpy(text + 1, title, text[0]);
    return NewCWindow(nullptr, &bounds, text, visible, proc, behind, true, 0);
  }

  // Takes activate and update events as the event loop would, each update begun and ended.
  static std::vector<window_event> take_window_events() {
    std::vector<window_event> events;
    EventRecord event;
    while (GetNextEvent(activMask | updateMask, &event)) {
      auto window = reinterpret_cast<WindowPtr>(event.message);
      events.push_back({event.what, window, event.what == activateEvt && (event.modifiers & activeFlag)});
      if (event.what == updateEvt) {
        BeginUpdate(window);
        EndUpdate(window);
      }
    }
    return events;
  }

  static void push(host_input_kind kind, Point where) {
    host_input input = {};
    input.kind = kind;
    input.where = where;
    headless_push_input(input);
  }

  int16_t screen_width = 320, screen_height = 240;  // a fixture may set others before SetUp

  static uint32_t pixel(int h, int v) { return the_screen().pixels[v * the_screen().width + h] & 0xFFFFFF; }
  static Rect box(RgnHandle rgn) { return (**rgn).rgnBBox; }
  static Rect update_box(WindowPtr w) { return box(peek(w)->updateRgn); }
};

constexpr uint32_t black = 0x000000, white = 0xFFFFFF;
