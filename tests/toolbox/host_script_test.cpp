/*
 * Tests the headless host's script language in two halves: parse_script turns script text into
 * script_command records, and headless_run_script then hands those commands to the program as
 * input while it calls WaitNextEvent, StillDown, GetMouse or pump_during_operation. The parsing
 * tests check the fields each verb fills, and that a bad line reports its line number and a
 * reason. The running tests use a loop like the program's, which ends when the quit request proc
 * is called, and compare the events it collects. The menu tests use MenusTest::run to check
 * MenuSelect choices, and use EXPECT_EXIT for scripts that end the process with code 2.
 */
#include <string>
#include <vector>

#include "tests/toolbox/menus_fixture.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/script.h"

namespace {

// Expects the line to parse into exactly one command. If parsing fails it returns a default
// command, so the caller's field checks fail instead of reading an empty vector.
script_command parse_one(const std::string& line) {
  std::vector<script_command> commands;
  script_error error{};
  EXPECT_TRUE(parse_script(line, &commands, &error)) << line << ": " << error.reason;
  EXPECT_EQ(commands.size(), 1u) << line;
  return commands.empty() ? script_command{} : commands[0];
}

TEST(HostScript, ParsesEveryCommand) {
  script_command c = parse_one("menu \"File\" \"New...\"");
  EXPECT_EQ(c.verb, script_verb::menu);
  EXPECT_EQ(c.menu_name, "File");
  EXPECT_EQ(c.item_names, std::vector<std::string>{"New..."});
  c = parse_one("menu \"Edit\" \"Paste\" \"Paste Into New Image\"");
  EXPECT_EQ(c.item_names, (std::vector<std::string>{"Paste", "Paste Into New Image"}));
  // The numeric form of menu fills menu_id and menu_item in place of the names.
  c = parse_one("menu 186 2");
  EXPECT_EQ(c.menu_id, 186);
  EXPECT_EQ(c.menu_item, 2);

  // The character stays lower case under shift; key code 6 and both modifier bits come with it.
  c = parse_one("key cmd+shift+z");
  EXPECT_EQ(c.character, 'z');
  EXPECT_EQ(c.key_code, 6);
  EXPECT_EQ(c.modifiers, cmdKey | shiftKey);
  // A function key has no printable character; f4 gives character 0x10 and key code 0x76.
  c = parse_one("key option+f4");
  EXPECT_EQ(c.character, 0x10);
  EXPECT_EQ(c.key_code, 0x76);
  EXPECT_EQ(c.modifiers, optionKey);
  // The final '+' is the key itself, and the parser adds shiftKey to the control modifier for it.
  c = parse_one("key control++");
  EXPECT_EQ(c.character, '+');
  EXPECT_EQ(c.modifiers, controlKey | shiftKey);
  EXPECT_EQ(parse_one("key return").character, 0x0D);
  EXPECT_EQ(parse_one("key enter").character, 0x03);
  EXPECT_EQ(parse_one("key space").key_code, 49);

  // Backslash escapes the inner quotes, and the text after '#' is dropped as a comment.
  c = parse_one("type \"say \\\"hi\\\"\"  # a comment");
  EXPECT_EQ(c.text, "say \"hi\"");

  // Coordinates are written h then v, while Point is {v, h}, so "10 20" compares against {20, 10}.
  c = parse_one("click \"Untitled-1\" 10 20");
  EXPECT_EQ(c.target.kind, script_target::titled);
  EXPECT_EQ(c.target.title, "Untitled-1");
  EXPECT_EQ(c.from, (Point{20, 10}));
  // Pressure, tilt (x then y) and eraser are optional words after the coordinates; each one sets
  // its has_ flag or field.
  c = parse_one("down front 1 2 pressure 0.5 tilt -0.25 0.5 eraser");
  EXPECT_EQ(c.target.kind, script_target::front);
  EXPECT_TRUE(c.has_pressure && c.has_tilt && c.eraser);
  EXPECT_FLOAT_EQ(c.tilt_x, -0.25f);
  // With no target, drag's four numbers are from-h from-v to-h to-v, so to is {50, 100}.
  c = parse_one("drag 0 0 100 50 steps 4 pressure 1");
  EXPECT_EQ(c.to, (Point{50, 100}));
  EXPECT_EQ(c.steps, 4);
  EXPECT_EQ(parse_one("wait 90").ticks, 90u);
  EXPECT_EQ(parse_one("shot out.ppm").text, "out.ppm");
  EXPECT_EQ(parse_one("expect-window \"Colors\"").text, "Colors");
  c = parse_one("save-pixels \"Untitled-1\" a.ppm");
  EXPECT_EQ(c.target.title, "Untitled-1");
  // With only a file name, save-pixels targets the front window.
  EXPECT_EQ(parse_one("save-pixels a.ppm").target.kind, script_target::front);
  EXPECT_EQ(parse_one("idle").verb, script_verb::idle);
  EXPECT_EQ(parse_one("quit").verb, script_verb::quit);
  EXPECT_EQ(parse_one("tablet").verb, script_verb::tablet);
  c = parse_one("try-menu 169 5");
  EXPECT_EQ(c.verb, script_verb::try_menu);
  EXPECT_EQ(c.menu_item, 5);
  EXPECT_EQ(parse_one("list-menus m.txt").text, "m.txt");
}

// A modifier word may sit between the target and the coordinates; "up 5 6" has none and gives 0.
TEST(HostScript, MouseVerbsTakeModifiersAndKeysCanBeHeld) {
  const struct {
    const char* line;
    uint16_t modifiers;
    Point from;
  } mouse_cases[] = {
      {"click cmd+shift 10 20", cmdKey | shiftKey, {20, 10}},
      {"click \"Untitled-1\" option 1 2", optionKey, {2, 1}},
      {"down front control 3 4 pressure 0.5", controlKey, {4, 3}},
      {"drag shift 0 0 9 9 steps 3", shiftKey, {0, 0}},
      {"up 5 6", 0, {6, 5}},
  };
  for (const auto& m : mouse_cases) {
    const script_command c = parse_one(m.line);
    EXPECT_EQ(c.modifiers, m.modifiers) << m.line;
    EXPECT_EQ(c.from, m.from) << m.line;
  }
  script_command c = parse_one("hold space");
  EXPECT_EQ(c.verb, script_verb::hold);
  EXPECT_EQ(c.key_code, 49);
  // Releasing a modifier alone names no key, so key_code is 0 and only the modifier bit is set.
  c = parse_one("release cmd");
  EXPECT_EQ(c.verb, script_verb::release);
  EXPECT_EQ(c.modifiers, cmdKey);
  EXPECT_EQ(c.key_code, 0);
}

TEST(HostScript, BadLinesNameTheLineAndTheReason) {
  const struct {
    const char* script;
    int line;
    const char* reason;
  } cases[] = {
      {"idle\n\nfrob 1\n", 3, "unknown command"},
      {"# only a comment\nclick 10\n", 2, "coordinate"},
      {"click 10 40000\n", 1, "coordinate"},
      {"key cmd+\n", 1, "unknown key"},
      {"key hyper+a\n", 1, "unknown modifier"},
      {"key pageup\n", 1, "unknown key"},
      {"type \"caf\xc3\xa9\"\n", 1, "cannot type"},
      {"type unquoted\n", 1, "quoted"},
      {"menu \"File\"\n", 1, "item"},
      {"menu 0 1\n", 1, "menu id"},
      {"move 1 2 eraser\n", 1, "unexpected"},
      {"down 1 2 pressure 2\n", 1, "pressure"},
      {"drag 1 2 3 4 steps 0\n", 1, "step count"},
      {"wait -1\n", 1, "tick count"},
      {"shot\n", 1, "missing file"},
      {"expect-window \"open\n", 1, "not closed"},
      {"quit now\n", 1, "unexpected"},
      {"click hyper 1 2\n", 1, "coordinate"},
      {"click cmd 1 2 3\n", 1, "unexpected"},
      {"hold\n", 1, "missing key"},
      {"release pageup\n", 1, "unknown key"},
  };
  for (const auto& c : cases) {
    std::vector<script_command> commands;
    script_error error{};
    EXPECT_FALSE(parse_script(c.script, &commands, &error)) << c.script;
    EXPECT_EQ(error.line, c.line) << c.script;
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.script << ": " << error.reason;
  }
}

// Set by agree_to_script_quit; run polls it to know the host has asked to quit.
bool script_quit_asked = false;
Boolean agree_to_script_quit() {
  script_quit_asked = true;
  return true;
}

// Runs a script in the headless host the way the program's loop does, collecting events.
std::vector<EventRecord> run(const std::string& text) {
  std::vector<script_command> commands;
  script_error error{};
  EXPECT_TRUE(parse_script(text, &commands, &error)) << error.reason;
  // The host is installed and the queue emptied before the script is handed over. The flag is
  // cleared before the quit proc is installed, so an old request cannot end the loop at once.
  host_set(headless_host());
  events_reset();
  script_quit_asked = false;
  set_quit_request_proc(agree_to_script_quit);
  headless_run_script(commands, "test");
  std::vector<EventRecord> events;
  // Waits up to 30 ticks per call and keeps only the calls that returned an event.
  while (!script_quit_asked) {
    EventRecord event;
    if (WaitNextEvent(everyEvent, &event, 30, nullptr)) events.push_back(event);
  }
  return events;
}

std::vector<EventKind> kinds(const std::vector<EventRecord>& events) {
  std::vector<EventKind> result;
  for (const EventRecord& e : events) result.push_back(e.what);
  return result;
}

TEST(HostScript, CommandsBecomeEventsWhenTheProgramWaits) {
  std::vector<EventRecord> events = run("key cmd+n\ntype \"A\"\nclick 10 20\n");
  // Each key and each typed character gives a down and an up, and a click gives mouseDown then
  // mouseUp.
  EXPECT_EQ(kinds(events), (std::vector<EventKind>{keyDown, keyUp, keyDown, keyUp, mouseDown, mouseUp}));
  // The message keeps the character in the low byte and the key code in the next byte: 'n' | 45 <<
  // 8.
  EXPECT_EQ(events[0].message, UInt32('n') | (45u << 8));
  EXPECT_EQ(events[0].modifiers & cmdKey, cmdKey);
  EXPECT_EQ(events[2].message & charCodeMask, UInt32('A'));
  // Typing an upper-case letter sets shiftKey by itself.
  EXPECT_EQ(events[2].modifiers & shiftKey, shiftKey);
  EXPECT_EQ(events[4].where, (Point{20, 10}));
  // The queue is reset and the host detached, so the next test starts without this script.
  events_reset();
  host_set(nullptr);
}

TEST(HostScript, WaitLetsTheTicksPassAndDragMovesStepByStep) {
  std::vector<EventRecord> events = run("click 0 0\nwait 100\nclick 1 1\ndrag 0 0 40 20 steps 4\n");
  // wait makes no event and a drag makes only its down and up: 2 + 2 + 2 = 6 events.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_GE(events[2].when - events[1].when, 100u);
  EXPECT_EQ(events[4].where, (Point{0, 0}));
  EXPECT_EQ(events[5].where, (Point{20, 40}));
  // Four steps of at least a tick each put 4 or more ticks between the drag's down and its up.
  EXPECT_GE(events[5].when - events[4].when, 4u);  // a tick for each step
  events_reset();
  host_set(nullptr);
}

// A click's modifiers are its own; held keys stay down for every input until their release.
TEST(HostScript, ModifiersGoWithTheirClickAndHeldKeysUntilReleased) {
  std::vector<EventRecord> events =
      run("click cmd+shift 1 1\nclick 2 2\nhold shift\nhold space\ndrag 0 0 8 0 steps 2\nrelease space\n"
          "release shift\nclick 3 3\n");
  // "hold shift" and "release shift" make no events, while holding and releasing space gives
  // keyDown at index 4 and keyUp at index 7.
  ASSERT_EQ(kinds(events), (std::vector<EventKind>{mouseDown, mouseUp, mouseDown, mouseUp, keyDown, mouseDown,
                                                   mouseUp, keyUp, mouseDown, mouseUp}));
  EXPECT_EQ(events[0].modifiers & (cmdKey | shiftKey), cmdKey | shiftKey);
  EXPECT_EQ(events[2].modifiers & (cmdKey | shiftKey), 0);
  // The key code sits in bits 8 to 15; 49 is space.
  EXPECT_EQ(events[4].message >> 8 & 0xFF, 49u);
  EXPECT_EQ(events[5].modifiers & shiftKey, shiftKey);
  EXPECT_EQ(events[6].modifiers & shiftKey, shiftKey);
  EXPECT_EQ(events[8].modifiers & shiftKey, 0);
  events_reset();
  host_set(nullptr);
}

// The script runs on the headless host; stop_script() ends it.
void start_script(const std::string& text) {
  std::vector<script_command> commands;
  script_error error{};
  ASSERT_TRUE(parse_script(text, &commands, &error)) << error.reason;
  host_set(headless_host());
  events_reset();
  headless_run_script(commands, "test");
}

void stop_script() {
  events_reset();
  host_set(nullptr);
}

// Waits for the mouse-down, then the horizontal places the mouse passes while the button is held.
std::vector<int16_t> places_while_down() {
  EventRecord event;
  EXPECT_TRUE(WaitNextEvent(everyEvent, &event, 30, nullptr));
  EXPECT_EQ(event.what, mouseDown);
  std::vector<int16_t> seen;
  while (StillDown()) {
    Point p;
    GetMouse(&p);
    // Records a horizontal place only when it changes, so repeated polls at one place add nothing.
    if (seen.empty() || seen.back() != p.h) seen.push_back(p.h);
  }
  return seen;
}

TEST(HostScript, TrackingTheMouseTakesTheScriptStepByStep) {
  // A 30-pixel drag in 3 steps moves 10 pixels each step: 10, 20, 30.
  start_script("drag 0 0 30 0 steps 3\n");
  EXPECT_EQ(places_while_down(), (std::vector<int16_t>{10, 20, 30}));
  stop_script();
}

// After an idle command a look for input with the button up (a drawing that stops for a click)
// does not take the script's next command: no command runs in the middle of the program's work.
TEST(HostScript, PollingWithTheButtonUpLeavesTheScriptForTheNextWait) {
  start_script("idle\nkey a\n");
  EventRecord event;
  // The idle command is used up by this 1-tick wait, which returns no event.
  EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 1, nullptr));
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(StillDown());
  EXPECT_FALSE(EventAvail(keyDownMask, &event)) << "the key came in the middle of the work";
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 30, nullptr));
  EXPECT_EQ(event.what, keyDown);
  stop_script();
}

// A long operation looks into the queue for Command-period: the script's wait runs inside it,
// but an idle after the wait holds the next commands until the program waits for input again,
// so that they act on the finished work instead of being taken (and lost) in the middle of it.
TEST(HostScript, AnIdleAfterAWaitInAnOperationHoldsTheRestForItsEnd) {
  start_script("wait 5\nidle\nkey a\n");
  EventRecord event;
  // Fifty calls, as a long operation would make while it checks the queue.
  for (int i = 0; i < 50; ++i) pump_during_operation();
  EXPECT_FALSE(EventAvail(keyDownMask, &event)) << "the key came in the middle of the operation";
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 30, nullptr));
  EXPECT_EQ(event.what, keyDown);
  stop_script();
}

// A tracking loop with the button held takes the next commands, up to the release.
TEST(HostScript, TrackingWithTheButtonHeldTakesTheNextCommands) {
  // StillDown turns false when the up command is taken; its mouseUp stays queued, and the idle
  // after it keeps "key a" out of the queue.
  start_script("down 0 0\nmove 10 0\nmove 20 0\nup 20 0\nidle\nkey a\n");
  EXPECT_EQ(places_while_down(), (std::vector<int16_t>{10, 20}));
  EventRecord event;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &event, 30, nullptr));
  EXPECT_EQ(event.what, mouseUp);
  EXPECT_FALSE(StillDown());
  EXPECT_FALSE(EventAvail(keyDownMask, &event));
  stop_script();
}

// A program whose menus are brought up to date when the mouse goes down in the menu bar, before
// MenuSelect: Undo is named after the last change and enabled then, as a paint program does.
class MenuPressTest : public MenusTest {
 protected:
  // In AppendMenu text, '(' disables an item and "/Z" gives it Command-Z. Both "Can't Undo" and
  // "Cut" therefore start disabled.
  void SetUp() override {
    MenusTest::SetUp();
    InsertMenu(menu(187, "Edit", "(Can't Undo/Z;(-;(Cut/X"), 0);
    InsertMenu(menu(167, "Effects", "Repeat;Tone"), 0);
    // hMenuCmd with mark 169 makes Effects item 2 lead to menu 169, which is inserted as a
    // hierarchical menu rather than into the bar.
    SetItemCmd(GetMenuHandle(167), 2, hMenuCmd);
    SetItemMark(GetMenuHandle(167), 2, 169);
    InsertMenu(menu(169, "Tone", "Equalize...;Negative"), hierMenu);
    DrawMenuBar();
  }

  // Renames Edit item 1 and enables it; run calls this on a press in the menu bar, before
  // MenuSelect.
  static void adjust_menus() {
    Str255 text;
    SetMenuItemText(GetMenuHandle(187), 1, *pstr("Undo Stroke", &text));
    EnableItem(GetMenuHandle(187), 1);
  }
};

TEST_F(MenuPressTest, TheItemIsCheckedAfterTheProgramAdjustsItsMenus) {
  // "Undo Stroke" exists only after adjust_menus runs, so choosing it by name and by number both
  // give choice(187, 1).
  EXPECT_EQ(run("menu \"Edit\" \"Undo Stroke\"\nmenu 187 1\n", adjust_menus), (std::vector<int32_t>{choice(187, 1), choice(187, 1)}));
  // Each failing script runs in a child process and must exit with code 2, with the message shown.
  EXPECT_EXIT(run("menu \"Edit\" \"Cut\"\n", adjust_menus), ::testing::ExitedWithCode(2), "item \"Cut\" of menu \"Edit\" is disabled");
  EXPECT_EXIT(run("menu \"Edit\" \"Can't Undo\"\n", adjust_menus), ::testing::ExitedWithCode(2), "has no item \"Can't Undo\"");
  // With tracks false the program never calls MenuSelect, and the failure names the script "test"
  // and its line.
  EXPECT_EXIT(run("menu \"Edit\" \"Undo Stroke\"\n", adjust_menus, false), ::testing::ExitedWithCode(2),
              "test line 1: the program did not pull the menu down");
}

TEST_F(MenuPressTest, SubmenuItemsAreChosenByTextsAndById) {
  // Names can lead through the submenu, or the submenu id can be given directly. choice packs the
  // menu id in the high 16 bits and the item in the low 16, for example 169 << 16 | 2.
  EXPECT_EQ(run("menu \"Effects\" \"Tone\" \"Negative\"\nmenu 169 1\nmenu \"Effects\" \"Repeat\"\n"),
            (std::vector<int32_t>{choice(169, 2), choice(169, 1), choice(167, 1)}));
  EXPECT_EXIT(run("menu \"Effects\" \"Tone\" \"Posterize...\"\n"), ::testing::ExitedWithCode(2),
              "menu \"Tone\" has no item \"Posterize...\"");
  EXPECT_EXIT(run("menu \"Effects\" \"Repeat\" \"Negative\"\n"), ::testing::ExitedWithCode(2),
              "item \"Repeat\" leads to no submenu");
}

}  // namespace
