// The headless host while the program polls the mouse: a tracking loop with the button held
// takes the script's next commands; after an idle command a look for input with the button up
// (a drawing that stops for a click) does not, so that no command runs in the program's work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"

namespace {

void start(const std::string& text) {
  std::vector<script_command> commands;
  script_error error{};
  ASSERT_TRUE(parse_script(text, &commands, &error)) << error.reason;
  host_set(headless_host());
  events_reset();
  headless_run_script(commands, "test");
}

void stop() {
  events_reset();
  host_set(nullptr);
}

TEST(HostTracking, PollingWithTheButtonUpLeavesTheScriptForTheNextWait) {
  start("idle\nkey a\n");
  EventRecord event;
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 1, nullptr));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(StillDown());
  EXPECT_FALSE(EventAvail(keyDownMask, &event)) << "the key came in the middle of the work";
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 30, nullptr));
  EXPECT_EQ(event.what, keyDown);
  stop();
}

TEST(HostTracking, TrackingWithTheButtonHeldTakesTheNextCommands) {
  start("down 0 0\nmove 10 0\nmove 20 0\nup 20 0\nidle\nkey a\n");
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 30, nullptr));
  ASSERT_EQ(event.what, mouseDown);
  std::vector<int16_t> seen;
  while (StillDown()) {
    Point p;
    GetMouse(&p);
    if (seen.empty() || seen.back() != p.h) seen.push_back(p.h);
  }
  EXPECT_EQ(seen, (std::vector<int16_t>{10, 20}));
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 30, nullptr));
  EXPECT_EQ(event.what, mouseUp);
  EXPECT_FALSE(StillDown());
  EXPECT_FALSE(EventAvail(keyDownMask, &event));
  stop();
}

}  // namespace
