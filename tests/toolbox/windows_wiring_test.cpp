/*
 * Checks how windows work with the event layer and the scripting host: mouse positions in port
 * coordinates, mouse-moved events from a mouse region, script clicks resolved by window title, and
 * a host resize that repaints the desktop and every window. Input goes in through
 * headless_push_input, and an EventAvail or WaitNextEvent call reads it.
 */
#include "tests/toolbox/windows_test_support.h"
#include "toolbox/host/script.h"
#include "toolbox/host/script_resolvers.h"

namespace {
TEST_F(WindowsTest, GetMouseAnswersInTheCurrentPortsCoordinates) {
  WindowPtr w = make("Doc", {60, 40, 160, 240});
  push(host_input_kind::mouse_moved, {100, 100});
  EventRecord event;
  // EventAvail reads the pushed move, so GetMouse sees it.
  EventAvail(everyEvent, &event);
  Point p;
  SetPort(w);
  GetMouse(&p);
  // In w's port, global (100, 100) less the content origin, row 60 and column 40, gives {40, 60}.
  EXPECT_EQ(p, (Point{40, 60}));
  SetPort(GetWMgrPort());
  GetMouse(&p);
  EXPECT_EQ(p, (Point{100, 100}));
}

TEST_F(WindowsTest, LeavingTheMouseRegionGivesTheMouseMovedEvent) {
  RgnHandle region = NewRgn();
  Rect r = {50, 50, 100, 100};
  RectRgn(region, &r);
  push(host_input_kind::mouse_moved, {60, 60});
  EventRecord event;
  // The mouse is inside the region, so there is nothing to report and the call returns false.
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 2, region));
  push(host_input_kind::mouse_moved, {120, 60});
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 2, region));
  EXPECT_EQ(event.what, osEvt);
  EXPECT_EQ(event.message >> 24, uintptr_t(mouseMovedMessage));
  DisposeRgn(region);
}

TEST_F(WindowsTest, ScriptsFindWindowsByTitleAndTheFrontDocument) {
  make("Doc", {60, 40, 160, 240});
  make("Tools", {60, 250, 120, 310}, paletteProc);
  std::vector<script_command> commands;
  script_error error;
  ASSERT_TRUE(parse_script("click \"Doc\" 10 20\nclick front 1 2\nclick \"Tools\" 3 4\n", &commands, &error));
  headless_run_script(commands, "test");
  std::vector<Point> clicks;
  EventRecord event;
  // Updates are begun and ended so they stop coming back while the loop waits for three clicks.
  while (clicks.size() < 3 && WaitNextEvent(everyEvent, &event, 10, nullptr)) {
    if (event.what == updateEvt) {
      BeginUpdate(reinterpret_cast<WindowPtr>(event.message));
      EndUpdate(reinterpret_cast<WindowPtr>(event.message));
    }
    if (event.what == mouseDown) clicks.push_back(event.where);
  }
  // Script offsets are horizontal then vertical from a content's top left. Doc at row 60, column
  // 40 with 10, 20 gives {80, 50}. front names Doc rather than the palette, giving {62, 41}. Tools
  // at 60, 250 gives {64, 253}.
  EXPECT_EQ(clicks, (std::vector<Point>{{80, 50}, {62, 41}, {64, 253}}));
  const script_resolvers& resolvers = the_script_resolvers();
  EXPECT_TRUE(resolvers.window_is_open("Doc"));
  EXPECT_FALSE(resolvers.window_is_open("Missing"));
  Point origin;
  std::string reason;
  EXPECT_FALSE(resolvers.window_content_origin("Missing", &origin, &reason));
  EXPECT_EQ(reason, "no window titled \"Missing\" is open");
}

TEST_F(WindowsTest, ANewScreenSizeRepaintsTheDesktopAndUpdatesEveryWindow) {
  WindowPtr back = make("Back", {60, 40, 160, 240});
  WindowPtr front = make("Front", {100, 100, 200, 260});
  take_window_events();
  host_input input = {};
  input.kind = host_input_kind::resized;
  input.width = 400;
  input.height = 300;
  headless_push_input(input);
  EventRecord event;
  EventAvail(everyEvent, &event);
  ASSERT_EQ(the_screen().width, 400);
  // The menu bar keeps its 20 rows at the top of the new 400 by 300 desktop.
  EXPECT_EQ(box(GetGrayRgn()), (Rect{20, 0, 300, 400}));
  EXPECT_EQ(pixel(398, 298), black);  // the desktop pattern reaches the new corner
  EXPECT_EQ(pixel(399, 298), white);
  EXPECT_EQ(pixel(99, 150), black);  // frames drawn again on the new screen
  std::vector<window_event> events = take_window_events();
  // Every window gets an update, front first.
  EXPECT_EQ(events, (std::vector<window_event>{{updateEvt, front, false}, {updateEvt, back, false}}));

  input.width = 200;  // smaller: drawing in a window stays within the new screen
  input.height = 120;
  headless_push_input(input);
  EventAvail(everyEvent, &event);
  ASSERT_EQ(the_screen().width, 200);
  SetPort(front);
  PaintRect(&front->portRect);
  EXPECT_EQ(pixel(199, 119), black);
  // front's content spans rows 100 to 200 and columns 100 to 260. The 200 by 120 screen leaves
  // rows 100 to 120 and columns 100 to 200, which is 20 by 100 locally.
  EXPECT_EQ(box(front->visRgn), (Rect{0, 0, 20, 100}));
}
}  // namespace
