// Document windows on a headless screen: a tile store, the window-object ring, the program's
// resources, the class-8 slots installed, and helpers that feed input to the Event Manager.
#pragma once

#include <string>
#include <vector>

#include "imagestore/compositing/layer_compositing.h"
#include "imagestore/view/display_buffers.h"
#include "imagestore/windows/current_tool.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "imagestore/windows/document_windows.h"
#include "imagestore/windows/scroll_bars.h"
#include "imagestore/windows/tool_registry.h"
#include "shell/main_loop/event_loop.h"
#include "shell/main_loop/window_objects.h"
#include "shell/new_items.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/resources.h"
#include "toolbox/screen.h"
#include "toolbox/windows.h"

class DocumentWindowsTest : public TileStoreTest {
 protected:
  static constexpr int16_t screen_width = 800, screen_height = 600;

  void SetUp() override {
    TileStoreTest::SetUp();
    start_pool(64);
    ASSERT_TRUE(screen_open(screen_width, screen_height));
    host_set(headless_host());
    events_reset();
    InitGraf();
    InitWindows();
    ASSERT_TRUE(make_window_object_ring());
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(resources_, 0);
    if (display_buffers.block == nullptr) init_tile_display_buffers();
    window_background_colour = 0x808080;
    install_document_windows();
    alerts_quiet = true;
    new_item_counter = 1;
    current_tool = painting_tool;
  }

  void TearDown() override {
    while (current_document_window) close_document();
    for (image_record* image : std::vector<image_record*>(document_ring)) close_image_document(image);
    document_hooks = document_window_neighbours{};
    clear_tool_registry();
    set_main_loop_services(nullptr);
    alerts_quiet = false;
    CloseResFile(resources_);
    dispose_window_object_ring();
    events_reset();
    host_set(nullptr);
    screen_close();
    TileStoreTest::TearDown();
  }

  // A new document of the size, white, current in its window.
  image_record* open_document(int16_t width, int16_t height) {
    EXPECT_TRUE(new_image_document(width, height, 72.0, 0, 0, 0, 0xFFFFFF));
    return current_document;
  }

  // The next event, with the updates met on the way done as the event loop does them.
  static bool next_event(EventRecord* event) {
    while (GetNextEvent(everyEvent, event)) {
      if (event->what != updateEvt) return true;
      repaint_window(reinterpret_cast<WindowPtr>(event->message));
    }
    return false;
  }
  // Hands the host's input to the Event Manager and drops the events it made.
  static void settle() {
    EventRecord event;
    while (next_event(&event)) {
    }
  }
  static void push(host_input_kind kind, Point where = {0, 0}, uint16_t modifiers = 0, uint8_t character = 0,
                   uint8_t key_code = 0) {
    host_input input = {};
    input.kind = kind;
    input.where = where;
    input.modifiers = modifiers;
    input.character = character;
    input.key_code = key_code;
    headless_push_input(input);
  }
  static Point global_of(WindowPtr window, Point local) {
    GrafPtr saved;
    GetPort(&saved);
    SetPort(window);
    LocalToGlobal(&local);
    SetPort(saved);
    return local;
  }
  // A mouse-down taken from the queue, its point local to the window, as the event loop hands it.
  static EventRecord take_click(WindowPtr window, Point local, uint16_t modifiers = 0) {
    push(host_input_kind::mouse_down, global_of(window, local), modifiers);
    EventRecord event = {};
    while (next_event(&event) && event.what != mouseDown) {
    }
    SetPort(window);
    GlobalToLocal(&event.where);
    return event;
  }
  static EventRecord key_event(uint8_t character, uint16_t modifiers = 0, uint8_t key_code = 0) {
    EventRecord event = {};
    event.what = keyDown;
    event.message = uint32_t(key_code) << 8 | character;
    event.modifiers = modifiers;
    return event;
  }

  static Rect content_of(WindowPtr window) { return (**reinterpret_cast<WindowPeek>(window)->contRgn).rgnBBox; }

  short resources_ = 0;
};
