/*
 * Exercises the Event Manager over the headless host. It covers posting and walking the queue,
 * masks, flushing and overflow, waits on the virtual clock and mouse regions, and tick tasks. It
 * also covers the key map, button state, tablet end changes, focus and host requests, window event
 * sources, quit timing and the message hook. Input pushed to the host becomes events only when the
 * Event Manager looks for them. events_reset in both SetUp and TearDown keeps queue and state from
 * crossing tests. Callbacks are free functions that record into globals the tests then check.
 */
#include <gtest/gtest.h>

#include <vector>

#include "toolbox/events/message_hook.h"
#include "toolbox/events/retrace.h"
#include "toolbox/host/headless.h"
#include "toolbox/screen.h"

namespace {

// Each test runs the Event Manager on a fresh headless host without a script: the virtual
// clock moves only when the Event Manager waits, and input comes from push_* below.
class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_set(headless_host());
    events_reset();
  }
  void TearDown() override {
    events_reset();
    host_set(nullptr);
  }

  // Pushes one pointer or host input; where is a global {v, h} point.
  static void push(host_input_kind kind, Point where = {0, 0}, uint16_t modifiers = 0) {
    host_input input = {};
    input.kind = kind;
    input.where = where;
    input.modifiers = modifiers;
    headless_push_input(input);
  }
  static void push_key(host_input_kind kind, uint8_t character, uint8_t code, uint16_t modifiers = 0) {
    host_input input = {};
    input.kind = kind;
    input.character = character;
    input.key_code = code;
    input.modifiers = modifiers;
    headless_push_input(input);
  }
  // Follows qLink from qHead, reading each element's kind without taking any event out.
  static std::vector<EventKind> queued_kinds() {
    std::vector<EventKind> kinds;
    for (auto* e = reinterpret_cast<EvQElPtr>(GetEvQHdr()->qHead); e; e = e->qLink) kinds.push_back(e->evtQWhat);
    return kinds;
  }
};

TEST_F(EventsTest, QueueIsWalkableFromItsHeaderWithoutTakingEvents) {
  EvQElPtr element = nullptr;
  ASSERT_EQ(PostEvent(mouseDown, 0), noErr);
  // PPostEvent also hands back the queued element, so the test can change its modifiers in place.
  ASSERT_EQ(PPostEvent(keyDown, '.', &element), noErr);
  ASSERT_NE(element, nullptr);
  element->evtQModifiers |= cmdKey;  // as the frame does when it posts Command-Q
  ASSERT_EQ(PostEvent(keyUp, '.'), noErr);

  EXPECT_EQ(queued_kinds(), (std::vector<EventKind>{mouseDown, keyDown, keyUp}));
  auto* second = reinterpret_cast<EvQElPtr>(GetEvQHdr()->qHead)->qLink;
  EXPECT_EQ(second->qType, evType);
  EXPECT_EQ(second->evtQMessage & charCodeMask, UInt32('.'));
  EXPECT_TRUE(second->evtQModifiers & cmdKey);
  EXPECT_EQ(reinterpret_cast<EvQElPtr>(GetEvQHdr()->qTail)->evtQWhat, keyUp);
  // Kind 16 is refused with paramErr.
  EXPECT_EQ(PostEvent(16, 0), paramErr);
}

TEST_F(EventsTest, MasksChooseTheEventAndEventAvailLeavesIt) {
  PostEvent(mouseDown, 1);
  PostEvent(keyDown, 2);
  PostEvent(mouseUp, 3);
  EventRecord event;
  // EventAvail passes over the mouse-down and key-down to the mouse-up the mask asks for, but
  // leaves it queued, so a second look finds it again.
  EXPECT_TRUE(EventAvail(mUpMask, &event));
  EXPECT_EQ(event.message, 3u);
  EXPECT_TRUE(EventAvail(mUpMask, &event));
  EXPECT_EQ(queued_kinds().size(), 3u);

  EXPECT_TRUE(GetNextEvent(keyDownMask, &event));
  EXPECT_EQ(event.what, keyDown);
  // The only key-down is gone; a miss still fills the record, as a null event.
  EXPECT_FALSE(GetNextEvent(keyDownMask | autoKeyMask, &event));
  EXPECT_EQ(event.what, nullEvent);
  // GetOSEvent takes the mouse-up; OSEventAvail then sees the mouse-down and leaves it, so it
  // alone remains.
  EXPECT_TRUE(GetOSEvent(mUpMask, &event));
  EXPECT_EQ(event.message, 3u);
  EXPECT_TRUE(OSEventAvail(everyEvent, &event));
  EXPECT_EQ(queued_kinds(), (std::vector<EventKind>{mouseDown}));
}

TEST_F(EventsTest, FlushEventsStopsAtTheFirstEventOfTheStopMask) {
  for (EventKind kind : {keyDown, mouseDown, keyDown, autoKey}) PostEvent(kind, 0);
  // Removes key events from the front only up to the first mouse-down. keyDown, mouseDown,
  // keyDown, autoKey becomes mouseDown, keyDown, autoKey.
  FlushEvents(keyDownMask | autoKeyMask, mDownMask);
  EXPECT_EQ(queued_kinds(), (std::vector<EventKind>{mouseDown, keyDown, autoKey}));
  FlushEvents(everyEvent, 0);
  EXPECT_TRUE(queued_kinds().empty());
  // Emptying the queue clears the tail as well as the head.
  EXPECT_EQ(GetEvQHdr()->qTail, nullptr);
}

TEST_F(EventsTest, AFullQueueDropsItsOldestEvent) {
  // Posts capacity + 1 key-downs with messages 0 to capacity. The first, message 0, is dropped, so
  // the oldest left carries 1.
  for (int i = 0; i <= event_queue_capacity; ++i) PostEvent(keyDown, UInt32(i));
  EXPECT_EQ(queued_kinds().size(), size_t(event_queue_capacity));
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.message, 1u);
}

TEST_F(EventsTest, WaitNextEventSleepsOnTheVirtualClockUnlessInputComes) {
  EventRecord event;
  UInt32 start = TickCount();
  // With no input the wait sleeps all 20 ticks on the virtual clock and returns a null event.
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 20, nullptr));
  EXPECT_EQ(event.what, nullEvent);
  EXPECT_EQ(TickCount() - start, 20u);

  push_key(host_input_kind::key_down, 'n', 45, cmdKey);
  start = TickCount();
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 600, nullptr));
  EXPECT_LT(TickCount() - start, 600u);
  EXPECT_EQ(event.what, keyDown);
  // The character sits in the low byte and the key code in the next: 'n' with code 45 gives 0x6E |
  // 0x2D00.
  EXPECT_EQ(event.message, UInt32('n') | (45u << 8));
  EXPECT_EQ(event.modifiers & (cmdKey | btnState), cmdKey | btnState);  // btnState: the button is up
  EXPECT_EQ(event.when, TickCount());
}

// A fake region for the mouse-region test: the handle leads to a rectangle.
bool fake_region_contains(RgnHandle region, Point p) {
  // The handle points to a Rect pointer; the rectangle is half-open, so its right and bottom edges
  // lie outside.
  const Rect& r = **reinterpret_cast<Rect**>(region);
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

TEST_F(EventsTest, LeavingTheMouseRegionEndsTheWaitWithMouseMoved) {
  // Installs the fake test so that the Rect handle below can stand as the mouse region.
  set_region_contains_proc(fake_region_contains);
  Rect area = {0, 0, 100, 100};
  Rect* area_ptr = &area;
  auto region = reinterpret_cast<RgnHandle>(&area_ptr);
  EventRecord event;
  push(host_input_kind::mouse_moved, {50, 50});
  UInt32 start = TickCount();
  // The mouse at v 50, h 50 stays inside {0, 0, 100, 100}, so the wait runs its full 10 ticks.
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 10, region));
  EXPECT_EQ(TickCount() - start, 10u);

  push(host_input_kind::mouse_moved, {50, 150});
  // h 150 is outside, so the wait ends early with an OS event whose top byte is mouseMovedMessage.
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 30, region));
  EXPECT_EQ(event.what, osEvt);
  EXPECT_EQ(event.message, UInt32(mouseMovedMessage) << 24);
  EXPECT_EQ(event.where, (Point{50, 150}));
  // With osMask left out, the mouse still outside the region gives no event.
  EXPECT_FALSE(WaitNextEvent(everyEvent & ~osMask, &event, 5, region));
}

int task_runs = 0;
// Puts vblCount back to 1 on each run, so the task comes due again on the next tick.
void counting_task(VBLTask* task) {
  ++task_runs;
  task->vblCount = 1;
}
// Takes itself out from within its own run.
void once_task(VBLTask* task) {
  ++task_runs;
  VRemove(task);
}

TEST_F(EventsTest, TickTasksRunOnceForEachTickThatPassed) {
  task_runs = 0;
  // Queue link, vType, procedure, a count of 1 tick, phase 0.
  VBLTask every_tick = {nullptr, vType, counting_task, 1, 0};
  ASSERT_EQ(VInstall(&every_tick), noErr);
  EventRecord event;
  UInt32 start = TickCount();
  WaitNextEvent(everyEvent, &event, 25, nullptr);
  // One run for each tick the wait let pass.
  EXPECT_EQ(task_runs, int(TickCount() - start));
  EXPECT_EQ(VRemove(&every_tick), noErr);
  // A second removal finds the task no longer queued and gives qErr.
  EXPECT_EQ(VRemove(&every_tick), qErr);

  task_runs = 0;
  VBLTask after_five = {nullptr, vType, once_task, 5, 0};
  ASSERT_EQ(VInstall(&after_five), noErr);
  // After four ticks, one of its five is still to go; by the fifteenth it has run once and removed
  // itself.
  Delay(4, nullptr);
  EXPECT_EQ(task_runs, 0);
  Delay(10, nullptr);
  EXPECT_EQ(task_runs, 1);  // ran at its fifth tick and took itself out
  EXPECT_FALSE(tick_tasks_installed());

  // A queue type other than vType is refused with vTypErr.
  VBLTask wrong = {nullptr, 3, counting_task, 1, 0};
  EXPECT_EQ(VInstall(&wrong), vTypErr);
}

TEST_F(EventsTest, DelayLetsTheTicksPass) {
  UInt32 final_ticks = 0;
  UInt32 start = TickCount();
  Delay(15, &final_ticks);
  // Delay reports the tick count at its end, which is start + 15.
  EXPECT_EQ(final_ticks, start + 15);
  EXPECT_EQ(TickCount(), final_ticks);
}

TEST_F(EventsTest, KeysFillTheKeyMapAndRepeatAsAutoKey) {
  // Command goes down first, then two space-bar key-downs with Command held. The second comes back
  // as autoKey because the key was never released.
  push(host_input_kind::modifiers_changed, {0, 0}, cmdKey);
  push_key(host_input_kind::key_down, ' ', 49, cmdKey);
  push_key(host_input_kind::key_down, ' ', 49, cmdKey);
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 10, nullptr));
  EXPECT_EQ(event.what, keyDown);
  KeyMap keys;
  GetKeys(keys);
  // Byte key_code / 8, bit key_code % 8: code 49 gives byte 6 and 0x02; code 55 gives byte 6 and
  // 0x80.
  EXPECT_TRUE(keys[6] & 0x02);         // the space bar, key code 49
  EXPECT_TRUE(keys[55 / 8] & 0x80);    // Command, key code 55
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 10, nullptr));
  EXPECT_EQ(event.what, autoKey);

  // The key-up carries no modifiers, so Command reads as up too and the whole map is cleared.
  push_key(host_input_kind::key_up, ' ', 49);
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 10, nullptr));
  EXPECT_EQ(event.what, keyUp);
  EXPECT_EQ(event.modifiers & cmdKey, 0);
  GetKeys(keys);
  for (UInt8 byte : keys) EXPECT_EQ(byte, 0);
}

TEST_F(EventsTest, MouseButtonCallsFollowTheQueue) {
  push(host_input_kind::mouse_down, {5, 6});
  // Button reports the pressed button at once, while StillDown is false as long as the mouse-down
  // waits in the queue.
  EXPECT_FALSE(StillDown());  // the mouse-down is still queued
  EXPECT_TRUE(Button());
  EventRecord event;
  ASSERT_TRUE(GetNextEvent(mDownMask, &event));
  EXPECT_EQ(event.where, (Point{5, 6}));
  // btnState is clear while the button is down; on the key-down event above it was set.
  EXPECT_EQ(event.modifiers & btnState, 0);
  EXPECT_TRUE(StillDown());

  push(host_input_kind::mouse_moved, {7, 8});
  Point mouse;
  GetMouse(&mouse);
  EXPECT_EQ(mouse, (Point{5, 6}));  // GetMouse takes no input
  // The first GetMouse still gives the old position; StillDown takes the pushed move, and only
  // then does GetMouse see it.
  EXPECT_TRUE(StillDown());
  GetMouse(&mouse);
  EXPECT_EQ(mouse, (Point{7, 8}));

  push(host_input_kind::mouse_up, {9, 10});
  // WaitMouseUp takes the mouse-up from the queue and reports the button as up.
  EXPECT_FALSE(WaitMouseUp());  // takes the mouse-up out
  EXPECT_FALSE(EventAvail(mUpMask, &event));
  EXPECT_FALSE(Button());
}

TEST_F(EventsTest, TurningThePenOverGivesTheStylusEvent) {
  host_input input = {};
  input.kind = host_input_kind::mouse_down;
  input.where = {20, 30};
  // The last field, eraser, is true; current_tablet_axes later reads the 0.25 back as pressure.
  input.tablet = {true, 0.25f, 0.1f, -0.1f, true};
  headless_push_input(input);
  EventRecord event;
  // Coming in on the eraser end gives an OS mouse-moved event with the stylus-end flags, ahead of
  // the mouse-down itself.
  ASSERT_TRUE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.what, osEvt);
  EXPECT_EQ(event.message >> 24, UInt32(mouseMovedMessage));
  EXPECT_EQ(event.message & stylusEndChangedFlags, UInt32(stylusEndChangedFlags));
  EXPECT_TRUE(GetNextEvent(everyEvent, &event));
  EXPECT_EQ(event.what, mouseDown);
  EXPECT_FLOAT_EQ(current_tablet_axes().pressure, 0.25f);

  input.kind = host_input_kind::mouse_moved;  // still the eraser: no new event
  headless_push_input(input);
  EXPECT_FALSE(GetNextEvent(everyEvent, &event));
  // Neither a plain mouse move nor the same eraser input again brings a new event.
  push(host_input_kind::mouse_moved, {1, 1});  // the mouse between pen inputs changes no end
  headless_push_input(input);
  EXPECT_FALSE(GetNextEvent(everyEvent, &event));
  EXPECT_FALSE(GetNextEvent(everyEvent, &event));
  input.tablet.eraser = false;
  // Back on the tip is an end change, so an OS event comes.
  headless_push_input(input);
  EXPECT_TRUE(GetNextEvent(osMask, &event));
}

std::vector<intptr_t> convert_calls;
Boolean record_convert(intptr_t selector, intptr_t flag, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  // Packs each call as selector * 10 + flag: 30 is selector 3 with flag 0.
  convert_calls.push_back(selector * 10 + flag);
  return false;
}

TEST_F(EventsTest, FocusChangesCallTheClipboardConvertProcedure) {
  convert_calls.clear();
  set_clipboard_convert_proc(record_convert);
  push(host_input_kind::focus_out);
  push(host_input_kind::focus_in);
  EventRecord event;
  // Each GetNextEvent takes one focus input; the focus-out brings one call, the focus-in two.
  GetNextEvent(everyEvent, &event);
  GetNextEvent(everyEvent, &event);
  // To the back; to the front: count a changed host bitmap, then resume looking at the clipboard.
  EXPECT_EQ(convert_calls, (std::vector<intptr_t>{30, 22, 41}));
}

int activates_left = 0;
int updates_left = 0;
// When take is false the event is only looked at and the count stays. That lets EventAvail see the
// activate while GetNextEvent still gets it.
Boolean fake_activate(EventMask, EventRecord* event, bool take) {
  if (activates_left == 0) return false;
  if (take) --activates_left;
  *event = {activateEvt, 0x1234, TickCount(), {0, 0}, activeFlag};
  return true;
}
Boolean fake_update(EventMask, EventRecord* event, bool take) {
  if (updates_left == 0) return false;
  if (take) --updates_left;
  *event = {updateEvt, 0x5678, TickCount(), {0, 0}, 0};
  return true;
}

TEST_F(EventsTest, WindowEventsComeBeforeAndAfterTheQueue) {
  activates_left = updates_left = 1;
  // Activate and update procedures, and no resize procedure.
  window_event_source source = {fake_activate, fake_update, nullptr};
  set_window_event_source(&source);
  PostEvent(keyDown, 'a');
  EventRecord event;
  EXPECT_TRUE(EventAvail(everyEvent, &event));
  EXPECT_EQ(event.what, activateEvt);
  std::vector<EventKind> order;
  while (GetNextEvent(everyEvent, &event)) order.push_back(event.what);
  // Activates come before queued events, updates after them.
  EXPECT_EQ(order, (std::vector<EventKind>{activateEvt, keyDown, updateEvt}));
  updates_left = 1;
  // An update is waiting, but the mask leaves it out, so nothing comes.
  EXPECT_FALSE(GetNextEvent(everyEvent & ~updateMask, &event));
}

bool quit_asked = false;
// Notes that the quit procedure ran and agrees to quit.
Boolean agree_to_quit() {
  quit_asked = true;
  return true;
}
int16_t resized_to = 0;
void note_resize(int16_t width, int16_t) { resized_to = width; }

TEST_F(EventsTest, HostRequestsReachTheProgram) {
  // A 40 by 30 screen for the resize to change; note_resize keeps only the width.
  ASSERT_TRUE(screen_open(40, 30));
  window_event_source source = {nullptr, nullptr, note_resize};
  set_window_event_source(&source);
  host_input input = {};
  input.kind = host_input_kind::resized;
  input.width = 64;
  input.height = 48;
  headless_push_input(input);
  quit_asked = false;
  set_quit_request_proc(agree_to_quit);
  input.kind = host_input_kind::quit_request;
  headless_push_input(input);

  EventRecord event;
  UInt32 start = TickCount();
  // The wait returns no event and ends on the quit request, well before its 300 ticks, with the
  // resize already applied to the screen and passed to the source.
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 300, nullptr));
  EXPECT_TRUE(quit_asked);
  EXPECT_LT(TickCount() - start, 300u);  // the quit request ended the wait
  EXPECT_EQ(the_screen().width, 64);
  EXPECT_EQ(resized_to, 64);
  screen_close();
}

// A quit taken while the program tracks the mouse or draws (StillDown pumps) must wait for the
// program's loop: quitting there would close the document being drawn.
TEST_F(EventsTest, AQuitRequestWaitsForTheOutermostWait) {
  quit_asked = false;
  set_quit_request_proc(agree_to_quit);
  host_input input = {};
  input.kind = host_input_kind::quit_request;
  headless_push_input(input);
  StillDown();
  EXPECT_FALSE(quit_asked);
  EventRecord event;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 300, nullptr));
  EXPECT_TRUE(quit_asked);
}

}  // namespace

namespace {

TEST_F(EventsTest, TheMessageHookSeesEachEventAndKeepsWhatItClaims) {
  static std::vector<EventKind> seen;
  seen.clear();
  // Claims key-downs; passes the rest on. An event taken inside the hook does not reach it.
  install_message_hook(
      [](void*, EventRecord* event) {
        // The GetNextEvent inside the hook takes the next queued event, which then never reaches
        // the hook. Returning 0 claims the event; returning 1 passes it on.
        seen.push_back(EventKind(event->what));
        EventRecord inner;
        GetNextEvent(everyEvent, &inner);
        return event->what == keyDown ? 0 : 1;
      },
      nullptr);
  PostEvent(keyDown, 'a');
  PostEvent(mouseDown, 0);
  PostEvent(mouseDown, 0);
  EventRecord event;
  EXPECT_FALSE(GetNextEvent(everyEvent, &event));  // the key, claimed
  EXPECT_EQ(event.what, nullEvent);
  EXPECT_TRUE(WaitNextEvent(everyEvent, &event, 0, nullptr));  // the second mouse-down: the hook took the first
  EXPECT_EQ(event.what, mouseDown);
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 0, nullptr));  // the null event of an empty queue
  EXPECT_EQ(seen, (std::vector<EventKind>{keyDown, mouseDown, nullEvent}));
  remove_message_hook();
  PostEvent(keyDown, 'b');
  EXPECT_TRUE(GetNextEvent(everyEvent, &event));
  // Once removed, the hook sees nothing more.
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
