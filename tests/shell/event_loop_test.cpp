// The main loop on the headless host: routing of keys and clicks, idle time, the sleeps handed
// to the wait, the mouse region, the stylus switch and the write-back of dirty tiles.
#include <map>
#include <string>
#include <vector>

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/main_loop/event_loop.h"
#include "tests/imagestore/tiles_fixture.h"
#include "tests/shell/window_objects_fixture.h"
#include "toolbox/events/retrace.h"
#include "toolbox/quickdraw.h"

namespace {

// What the loop handed to the program's parts and to the objects' slots.
struct calls {
  std::vector<std::string> routes;  // "menu", "key", "scrap", "adjust menus"
  // Copies of the key, click and activate events, in the order they arrived; tests read back() for
  // the latest.
  std::vector<EventRecord> events;
  // Keyed by object; operator[] inserts a zero, so an object that was never called reads as 0.
  std::map<window_object*, int> idle, clicks, mouse_ups, updates, activates, mouse_regions;
  // Brush-state pointers handed to the save and restore services, in call order.
  std::vector<Ptr> saved, restored;
  // What the stylus-end service answers; turn_stylus sets it before the pass that runs the switch.
  bool eraser = false;
};
// The services are lambdas without captures, so everything they record goes through this global;
// SetUp and settle reset it.
calls seen;

// Positional, so the order follows the services struct: the menu, adjust-menus, scrap and key
// slots record a route, two slots do nothing, then the eraser answer and the brush save and
// restore.
const main_loop_services recording_services = {
    [](int32_t, EventModifiers) { seen.routes.push_back("menu"); },
    [] { seen.routes.push_back("adjust menus"); },
    [] {},
    [] { seen.routes.push_back("scrap"); },
    [] {},
    [](EventRecord* event) {
      seen.routes.push_back("key");
      seen.events.push_back(*event);
    },
    [] { return seen.eraser; },
    [](Ptr state) { seen.saved.push_back(state); },
    [](Ptr state) { seen.restored.push_back(state); },
};

// Fixture for the loop alone; window_maker supplies make and free_windows for the objects the
// tests build.
class EventLoopTest : public ::testing::Test, public window_maker {
 protected:
  // The desktop is opened before the loop starts, and seen is cleared before the recording
  // services go in, so nothing left by an earlier test or by the start is counted.
  void SetUp() override {
    open_desktop_and_ring();
    ASSERT_TRUE(main_loop_start());
    seen = {};
    set_main_loop_services(&recording_services);
  }
  void TearDown() override {
    // Services are unset before main_loop_end, so the end runs without the recording lambdas;
    // teardown undoes SetUp in reverse order.
    set_main_loop_services(nullptr);
    main_loop_end();
    free_windows();
    close_desktop_and_ring();
  }

  // An object whose slots count their calls; idle answers the sleep given.
  window_object* counting(window_class bit, Rect bounds, int16_t idle_answer = 100) {
    window_object* object = make(bit, bounds);
    // Stored per object so a test can change the answer later, as the idle test does with -1.
    idle_answers[object] = idle_answer;
    object->idle = [](window_object* self, EventRecord*) {
      ++seen.idle[self];
      return idle_answers[self];
    };
    object->click = [](window_object* self, EventRecord* event) {
      ++seen.clicks[self];
      seen.events.push_back(*event);
    };
    object->mouse_up = [](window_object* self, EventRecord*) { ++seen.mouse_ups[self]; };
    object->update = [](window_object* self, EventRecord*) { ++seen.updates[self]; };
    object->activate = [](window_object* self, EventRecord* event) {
      ++seen.activates[self];
      seen.events.push_back(*event);
    };
    return object;
  }
  // Static inline so the idle lambda, which captures nothing, can reach it.
  static inline std::map<window_object*, int16_t> idle_answers;

  static void post_key(EventKind what, uint8_t character, uint8_t key_code, EventModifiers modifiers) {
    EvQElPtr element = nullptr;
    // The message carries the key code in bits 8 to 15 and the character in bits 0 to 7: 's' with
    // key code 1 gives 0x173.
    ASSERT_EQ(PPostEvent(what, uint32_t(key_code) << 8 | character, &element), noErr);
    // PPostEvent takes no modifiers, so they are written into the queued element afterwards.
    element->evtQModifiers = modifiers;
  }
  static void push_mouse(host_input_kind kind, Point where) {
    host_input input = {};
    input.kind = kind;
    input.where = where;
    // Goes to the headless host's input queue, which the Event Manager reads on a later pass.
    headless_push_input(input);
  }
  // Takes the windows' activate and update events so that a pass sees only what a test gives.
  static void settle() {
    while (window_events_waiting()) main_loop_pass();
    seen = {};
  }
  static bool window_events_waiting() {
    EventRecord event;
    // EventAvail only looks, so the events stay for main_loop_pass to take.
    return EventAvail(activMask | updateMask, &event);
  }
};

// Command alone, or with Caps Lock or Control, routes a key to the menu; Shift or Option sends it
// to the key handler; every keyDown with Command, and the paste function key, goes to the scrap
// first.
TEST_F(EventLoopTest, KeysGoThroughMenuKeyOnlyWithCommandAlone) {
  struct {
    EventKind what;
    uint8_t character, key_code;
    EventModifiers modifiers;
    std::vector<std::string> routes;
  } const cases[] = {
      {keyDown, 's', 1, cmdKey, {"scrap", "menu"}},
      {keyDown, 's', 1, cmdKey | alphaLock, {"scrap", "menu"}},
      {keyDown, 's', 1, cmdKey | controlKey, {"scrap", "menu"}},
      {keyDown, 'z', 6, cmdKey | shiftKey, {"scrap", "key"}},
      {keyDown, 'z', 6, cmdKey | optionKey, {"scrap", "key"}},
      {keyDown, 'g', 5, cmdKey, {"scrap", "key"}},
      {keyDown, 'G', 5, cmdKey, {"scrap", "key"}},
      {keyDown, 8, 0x33, cmdKey, {"scrap", "key"}},
      {autoKey, 's', 1, cmdKey, {"scrap"}},  // a held Command key repeats nothing
      {autoKey, 'a', 0, 0, {"key"}},
      {keyDown, 'a', 0, 0, {"key"}},
      {keyDown, 0x10, 0x76, 0, {"scrap", "key"}},  // the paste function key
  };
  for (const auto& c : cases) {
    // Each case starts from an empty record, so routes holds only what this one key caused.
    seen = {};
    post_key(c.what, c.character, c.key_code, c.modifiers);
    main_loop_pass();
    EXPECT_EQ(seen.routes, c.routes) << "character " << int(c.character) << " modifiers " << std::hex << c.modifiers;
    // Any key pass leaves the loop ready to run again at once, with no sleep.
    EXPECT_EQ(main_loop.idle_sleep, 0u);
  }
}

TEST_F(EventLoopTest, WithoutTheKeyHandlerAKeyIsIgnored) {
  set_main_loop_services(nullptr);
  post_key(keyDown, 'a', 0, 0);
  post_key(keyDown, 'q', 12, cmdKey);
  main_loop_pass();
  main_loop_pass();
  EventRecord event;
  EXPECT_FALSE(EventAvail(everyEvent, &event));
}

TEST_F(EventLoopTest, OnlyTheFirstObjectThatWantsIdleTimeGetsIt) {
  // idle_less never sets wants_idle, so its idle slot must stay uncalled.
  window_object* idle_less = counting(floating_window_class, {40, 40, 100, 140});
  window_object* first = counting(floating_window_class, {40, 150, 100, 250}, 5);
  window_object* second = counting(floating_window_class, {120, 40, 180, 140}, 1);
  settle();
  first->wants_idle = second->wants_idle = 1;
  main_loop_pass();
  main_loop_pass();
  // first was made before second and gets both passes; second, which also wants idle time, gets
  // none.
  EXPECT_EQ(seen.idle[first], 2);
  EXPECT_EQ(seen.idle[second], 0);
  EXPECT_EQ(seen.idle[idle_less], 0);
  // The sleep is the served object's answer, 5.
  EXPECT_EQ(main_loop.idle_sleep, 5u);

  idle_answers[first] = -1;  // a negative answer is a long sleep: the usual one stays
  main_loop_pass();
  EXPECT_EQ(main_loop.idle_sleep, idle_work_sleep);
}

TEST_F(EventLoopTest, TheMouseRegionIsRecomputedOnlyAfterAPassThatSlept) {
  window_object* object = counting(floating_window_class, {40, 40, 100, 140});
  object->mouse_region = [](window_object* self, Point, bool, RgnHandle) -> int16_t {
    ++seen.mouse_regions[self];
    return no_mouse_region;
  };
  settle();
  main_loop_pass();  // right after the events: no sleep, no region
  EXPECT_EQ(seen.mouse_regions[object], 0);
  // The pass put the sleep back to idle_work_sleep, so the next pass sleeps and then builds the
  // region.
  EXPECT_EQ(main_loop.idle_sleep, idle_work_sleep);
  main_loop_pass();
  EXPECT_EQ(seen.mouse_regions[object], 1);
  post_key(keyDown, 'a', 0, 0);
  main_loop_pass();  // the key, after a pass that slept
  EXPECT_EQ(seen.mouse_regions[object], 2);
  main_loop_pass();
  // The pass after the key had a sleep of 0, so the region was not rebuilt.
  EXPECT_EQ(seen.mouse_regions[object], 2);
}

TEST_F(EventLoopTest, AnAnswerOfTwoMakesTheWholeMouseRegion) {
  window_object* outside = make(floating_window_class, {40, 40, 100, 140});
  window_object* inside = make(floating_window_class, {120, 40, 180, 140});
  // Claims a 10 x 10 local square and says the mouse is outside it.
  auto claim = [](window_object*, Point, bool, RgnHandle region) -> int16_t {
    Rect r = {0, 0, 10, 10};
    RectRgn(region, &r);
    return mouse_outside_region;
  };
  outside->mouse_region = claim;
  inside->mouse_region = [](window_object*, Point, bool under_mouse, RgnHandle region) -> int16_t {
    Rect r = {0, 0, 5, 5};
    RectRgn(region, &r);
    return under_mouse ? mouse_inside_region : mouse_outside_region;
  };
  // Point is {v, h}: the mouse is at v 130, h 50, inside the second window.
  Point in_inside = {130, 50};
  compute_mouse_region(in_inside);
  Rect inside_rect = {120, 40, 125, 45};  // the content's top left, global
  Rect box = (**main_loop.mouse_region).rgnBBox;
  // The region is only the answering object's 5 x 5 square, moved to the window's content at {120,
  // 40}.
  EXPECT_TRUE(EqualRect(&box, &inside_rect));

  // Without a 2 the region is the desktop less what the objects claim.
  inside->mouse_region = claim;
  compute_mouse_region({200, 200});
  // Each object's claimed 10 x 10 square is cut out: 42,42 lies in the first window's square and
  // 122,42 in the second's.
  EXPECT_FALSE(PtInRgn({42, 42}, main_loop.mouse_region));
  EXPECT_FALSE(PtInRgn({122, 42}, main_loop.mouse_region));
  EXPECT_TRUE(PtInRgn({200, 200}, main_loop.mouse_region));
  // Inside the first window but past its claimed square, so still part of the region.
  EXPECT_TRUE(PtInRgn({60, 60}, main_loop.mouse_region));
}

// Global because VInstall keeps the pointer until VRemove.
VBLTask interrupting_task;

TEST_F(EventLoopTest, ANullEventThatComesEarlyWaitsAgainForTheRest) {
  // A vertical-retrace task with a count of 3: after three ticks it pushes a quit request, waking
  // the 10-tick wait early.
  interrupting_task = {nullptr, vType, [](VBLTask*) {
                         host_input input = {};
                         input.kind = host_input_kind::quit_request;
                         headless_push_input(input);
                       },
                       3, 0};
  ASSERT_EQ(VInstall(&interrupting_task), noErr);
  main_loop.idle_sleep = 10;
  uint32_t start = TickCount();
  main_loop_pass();
  VRemove(&interrupting_task);
  // The pass waits again for the remaining seven ticks, so the whole pass takes exactly 10.
  EXPECT_EQ(TickCount() - start, 10u);
  EXPECT_EQ(main_loop.idle_sleep, idle_work_sleep);
}

TEST_F(EventLoopTest, ClicksAndMouseUpsGoToTheObjectByPart) {
  window_object* object = counting(document_window_class, {40, 40, 100, 140});
  settle();
  // Global {v 60, h 50} over a window whose content starts at {40, 40}.
  push_mouse(host_input_kind::mouse_down, {60, 50});
  push_mouse(host_input_kind::mouse_up, {60, 50});
  main_loop_pass();
  ASSERT_EQ(seen.clicks[object], 1);
  // The click reaches the slot in local coordinates: 60 - 40 = 20 down, 50 - 40 = 10 across.
  EXPECT_EQ(seen.events.back().where.v, 20);  // local
  EXPECT_EQ(seen.events.back().where.h, 10);
  EXPECT_EQ(mouse_up_object, object);
  // The mouse-up waits in the queue for the next pass, which hands it to the remembered object.
  main_loop_pass();
  EXPECT_EQ(seen.mouse_ups[object], 1);

  // At v 5 the press falls in the menu bar: the scrap goes first, then the menu, and no object
  // keeps the mouse-up.
  push_mouse(host_input_kind::mouse_down, {5, 20});  // the menu bar
  push_mouse(host_input_kind::mouse_up, {5, 20});
  main_loop_pass();
  EXPECT_EQ(seen.routes, (std::vector<std::string>{"scrap", "menu"}));
  EXPECT_EQ(mouse_up_object, nullptr);
}

TEST_F(EventLoopTest, UpdatesAndActivatesGoToTheSlots) {
  window_object* object = counting(document_window_class, {40, 40, 100, 140});
  while (window_events_waiting()) main_loop_pass();
  EXPECT_EQ(seen.updates[object], 1);
  ASSERT_EQ(seen.activates[object], 1);
  // The window's activation arrives with activeFlag set, and the menus are adjusted once.
  EXPECT_TRUE(seen.events.back().modifiers & activeFlag);
  EXPECT_EQ(seen.routes, (std::vector<std::string>{"adjust menus"}));
  repaint_window(object->window);
  // repaint_window runs the update slot at once, without waiting for a pass.
  EXPECT_EQ(seen.updates[object], 2);
}

// The document and model windows as the loop sees them through its services.
struct content_state {
  WindowPtr document = nullptr;
  bool colour_pick = false;
  int mode_buttons = 0, tool_palette = 0;
};
content_state content;

// Copies the recording services and replaces only the slots about the document window; services_
// is a member, so it lives until TearDown unsets it.
class ContentWindowsTest : public EventLoopTest {
 protected:
  void SetUp() override {
    EventLoopTest::SetUp();
    content = {};
    services_ = recording_services;
    services_.current_document_window = [] { return content.document; };
    services_.active_content_window = [] { return content.document; };
    services_.draw_window_mode_buttons = [](WindowPtr) { ++content.mode_buttons; };
    services_.update_tool_palette_for_window = [] { ++content.tool_palette; };
    services_.model_color_pick_active = [] { return content.colour_pick; };
    set_main_loop_services(&services_);
  }
  static bool hilited(WindowPtr window) { return reinterpret_cast<WindowPeek>(window)->hilited; }
  main_loop_services services_ = {};
};

TEST_F(ContentWindowsTest, TheActiveDocumentWindowLosesItsHighlightInTheBackgroundOnly) {
  window_object* doc = counting(document_window_class, {40, 40, 100, 140});
  settle();
  content.document = doc->window;
  suspend_application();
  // Suspending removes the document's highlight and redraws its mode buttons.
  EXPECT_FALSE(hilited(doc->window));
  EXPECT_EQ(content.mode_buttons, 1);
  resume_application(false);
  EXPECT_TRUE(hilited(doc->window));
  EXPECT_EQ(content.mode_buttons, 2);
  // Resuming highlights it again, redraws the buttons and updates the tool palette once.
  EXPECT_EQ(content.tool_palette, 1);

  // A plain window brought in front takes the activation; the document still shows as active.
  counting(plain_window_class, {120, 150, 180, 250});
  while (window_events_waiting()) main_loop_pass();
  EXPECT_TRUE(hilited(doc->window));
  EXPECT_EQ(content.tool_palette, 2);
}

TEST_F(ContentWindowsTest, DocumentUpdatesWaitWhileAModelColourPickRuns) {
  window_object* doc = counting(document_window_class, {40, 40, 100, 140});
  settle();
  content.colour_pick = true;
  SetPort(doc->window);
  // Invalidates the whole window, queueing an update for the document.
  InvalRect(&doc->window->portRect);
  main_loop_pass();
  EXPECT_EQ(seen.updates[doc], 0);
  // The update is held back, not dropped: it stays queued until the colour pick ends.
  EXPECT_TRUE(window_events_waiting());
  content.colour_pick = false;
  main_loop_pass();
  EXPECT_EQ(seen.updates[doc], 1);
}

// The pen turned over: the Event Manager's event of the turn runs the switch.
void turn_stylus(bool eraser) {
  // Set before the pass so the service answers the new end when the switch runs.
  seen.eraser = eraser;
  host_input input = {};
  input.kind = host_input_kind::mouse_moved;
  input.where = {200, 200};
  input.tablet.present = true;
  input.tablet.eraser = eraser;
  headless_push_input(input);
  main_loop_pass();
}

TEST_F(EventLoopTest, EachEndOfTheStylusKeepsItsBrush) {
  // Stands in as the eraser's own state, handed to the restore service on the first turn.
  Ptr prepared_eraser = NewPtrClear(brush_state_size);
  main_loop.eraser_brush_state = prepared_eraser;
  turn_stylus(true);
  // The first turn to the eraser allocates a state for the tip and saves the tip's brush into it.
  ASSERT_NE(main_loop.tip_brush_state, nullptr);
  EXPECT_EQ(seen.saved, (std::vector<Ptr>{main_loop.tip_brush_state}));
  EXPECT_EQ(seen.restored, (std::vector<Ptr>{prepared_eraser}));
  EXPECT_EQ(main_loop.tip_in_use, 0);
  switch_stylus_end();  // still the eraser: nothing changes
  EXPECT_EQ(seen.saved.size(), 1u);

  turn_stylus(false);
  // Turning back saves the eraser's brush into its own state and restores the tip's; the test
  // frees both blocks itself.
  EXPECT_EQ(seen.saved.back(), prepared_eraser);
  EXPECT_EQ(seen.restored.back(), main_loop.tip_brush_state);
  EXPECT_EQ(main_loop.tip_in_use, 1);
  DisposePtr(main_loop.tip_brush_state);
  DisposePtr(prepared_eraser);
}

// The loop with a tile store behind it.
class IdleWriteBackTest : public TileStoreTest {
 protected:
  void SetUp() override {
    open_desktop_and_ring();
    TileStoreTest::SetUp();
    ASSERT_TRUE(main_loop_start());
    // Four times as wide as it is high; virtualize_tiles puts the grid behind the scratch file.
    ASSERT_TRUE(make_tile_grid(&grid, nullptr, 4 * 120, 120, tiles_cleared));
    ASSERT_TRUE(virtualize_tiles(&grid));
    uint32_t pixel = 7;
    write_pixel_row(&grid, 0, 0, 1, &pixel);
    // The two writes leave the two dirty tiles that the write-back tests count.
    write_pixel_row(&grid, 0, 360, 1, &pixel);
  }
  void TearDown() override {
    free_tile_grid(&grid);
    close_tile_scratch_file();
    main_loop_end();
    TileStoreTest::TearDown();
    close_desktop_and_ring();
  }
  // Passes until the idle flag comes up.
  static void pass_until_idle() {
    while (!main_loop.idle_flag) main_loop_pass();
  }
  tile_grid grid;
};

TEST_F(IdleWriteBackTest, InFrontDirtyTilesGoOneAPassWithoutSleep) {
  pass_until_idle();
  EXPECT_GT(TickCount(), idle_after_ticks);
  // In front, each pass writes one tile and does not sleep.
  EXPECT_EQ(main_loop.idle_sleep, 0u);  // one written, one left
  main_loop_pass();
  EXPECT_EQ(main_loop.idle_sleep, 0u);
  main_loop_pass();
  // With nothing left the sleep returns to idle_work_sleep, and a direct write finds no tile.
  EXPECT_EQ(main_loop.idle_sleep, idle_work_sleep);
  EXPECT_FALSE(write_oldest_dirty_tile());
}

TEST_F(IdleWriteBackTest, InTheBackgroundThePassesSleepBetweenTiles) {
  suspend_application();
  main_loop_pass();
  // Suspended, a single pass is enough to raise the idle flag.
  EXPECT_EQ(main_loop.idle_flag, 1);
  EXPECT_EQ(main_loop.idle_sleep, idle_work_sleep);
  uint32_t first_written = TickCount();
  main_loop_pass();
  // The second pass sleeps the full idle_work_sleep before writing the second tile.
  EXPECT_EQ(TickCount() - first_written, idle_work_sleep);
  EXPECT_FALSE(write_oldest_dirty_tile());
  resume_application(false);
  EXPECT_EQ(main_loop.in_front, 1);
}

TEST_F(IdleWriteBackTest, ThePreferencesCanKeepTilesFromBeingWrittenBack) {
  // Only the write-back slot is set; every other service is left empty.
  static main_loop_services write_back_off = {};
  write_back_off.tile_write_back_off = [] { return true; };
  set_main_loop_services(&write_back_off);
  pass_until_idle();
  main_loop_pass();
  EXPECT_EQ(main_loop.idle_sleep, idle_work_sleep);
  set_main_loop_services(nullptr);
  // The services are cleared first so the direct writes are not stopped; each finds a tile still
  // dirty.
  EXPECT_TRUE(write_oldest_dirty_tile());  // both still dirty
  EXPECT_TRUE(write_oldest_dirty_tile());
}

TEST_F(IdleWriteBackTest, AFailedBackgroundWriteIsReportedOnce) {
  tile_io_error_pending = true;
  main_loop_pass();
  main_loop_pass();
  // Two passes with the error pending produce the message once, and the pending flag is cleared.
  EXPECT_EQ(messages, std::vector<int16_t>{tile_write_failed_message});
  EXPECT_FALSE(tile_io_error_pending);
}

}  // namespace
