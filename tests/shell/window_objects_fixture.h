// A headless screen with the desktop and an empty ring of window objects; objects made here
// are freed with their windows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shell/main_loop/window_objects.h"
#include "toolbox/host/headless.h"
#include "toolbox/screen.h"

inline void open_desktop_and_ring() {
  ASSERT_TRUE(screen_open(320, 240));
  host_set(headless_host());
  events_reset();
  InitGraf();
  InitWindows();
  ASSERT_TRUE(make_window_object_ring());
}

inline void close_desktop_and_ring() {
  dispose_window_object_ring();
  events_reset();
  host_set(nullptr);
  screen_close();
}

// Makes windows with objects attached, and frees them.
class window_maker {
 public:
  ~window_maker() { free_windows(); }
  void free_windows() {
    for (auto& object : made_) DisposeWindow(object->window);
    made_.clear();
  }

  // A window with an object of the class attached to it.
  window_object* make(window_class bit, Rect bounds = {40, 40, 100, 140}, bool visible = true) {
    int16_t proc = (bit & floating_window_class) ? paletteProc : zoomDocProc;
    static const unsigned char title[] = {1, 'w'};
    WindowPtr window = NewCWindow(nullptr, &bounds, title, visible, proc, in_front_of_all, true, 0);
    // Room for the largest record of the classes made here.
    made_.push_back(std::make_unique<modeless_dialog_object>());
    window_object* object = made_.back().get();
    init_class(object, bit);
    object->attach(object, window);
    return object;
  }

  // The ring from its first object.
  static std::vector<window_object*> ring() {
    std::vector<window_object*> order;
    for (window_object* at = window_object_ring->next; at != window_object_ring; at = at->next) order.push_back(at);
    return order;
  }

 private:
  std::vector<std::unique_ptr<modeless_dialog_object>> made_;
};

class WindowObjectsTest : public ::testing::Test, public window_maker {
 protected:
  void SetUp() override { open_desktop_and_ring(); }
  void TearDown() override {
    free_windows();
    close_desktop_and_ring();
  }
};
