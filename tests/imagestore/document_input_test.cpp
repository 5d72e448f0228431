// Clicks and keys in document windows: the tool table, the background dropper, the space-bar
// modifiers, the painting checks, and the keyboard shortcuts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imagestore/view/view_transform.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/windows/document_input.h"
#include "imagestore/windows/tool_registry.h"
#include "tests/imagestore/document_windows_fixture.h"

namespace {

// What the installed tool procedures saw.
struct seen_calls {
  std::vector<std::string> calls;
  image_record* dropper_image = nullptr;
  std::vector<uint8_t> typed;
  Fixed frisket_dx = 0, frisket_dy = 0;
  int16_t floater_dh = 0, floater_dv = 0;
  Fixed strength = -1;
  bool floating = false;
};
// A single global, so that the capture-less lambdas installed as hooks can write to it.
// install_tools resets it for each test.
seen_calls seen;

// The letters of the tools that this file installs stand-ins for.
constexpr tool_entry stand_in_tools[] = {
    {painting_tool, 'b', tool_window::document_or_model},
    {dropper_tool, 'd', tool_window::document_or_model},
};

void stand_in_dropper(EventRecord*, image_record* image) {
  seen.calls.push_back("dropper");
  seen.dropper_image = image;
}

// The painting tool's stand-in strokes once the painting checks pass; Command picks.
bool stand_in_painting_click(EventRecord* event, image_record* image) {
  if (event->modifiers & cmdKey) {
    stand_in_dropper(event, image);
    return true;
  }
  // When painting_allowed refuses, no stroke is recorded and the click reports false.
  if (!painting_allowed(image)) return false;
  seen.calls.push_back("stroke");
  return true;
}

void install_tools() {
  seen = seen_calls{};
  register_tools(stand_in_tools);
  document_hooks.dropper_mouse_down = stand_in_dropper;
  // The painting tool also takes digit keys, which set the brush strength.
  register_document_tool(painting_tool, {.click = stand_in_painting_click,
                                         .digit = [](Fixed value) { seen.strength = value; },
                                         .picks = picks_behind::with_command});
  register_document_tool(dropper_tool, {.click =
                                            [](EventRecord* event, image_record* image) {
                                              stand_in_dropper(event, image);
                                              return true;
                                            },
                                        .picks = picks_behind::always});
  // The text tool is registered with a click only, so it takes neither digits nor picks.
  register_document_tool(text_tool, {.click = [](EventRecord*, image_record*) {
                                       seen.calls.push_back("text");
                                       return true;
                                     }});
  // Text entry always reports active, so keys typed with the text tool go to text_tool_key.
  document_hooks.text_entry_active = [] { return true; };
  document_hooks.text_tool_key = [](image_record*, uint8_t c, uint8_t) { seen.typed.push_back(c); };
  document_hooks.text_tool_newline = [](image_record*) { seen.typed.push_back('\n'); };
  // seen.floating is both the floating flag and the result, so a test can switch between a
  // floating and a non-floating selection.
  document_hooks.selection_state_of = [](image_record*, bool* floating) {
    *floating = seen.floating;
    return seen.floating;
  };
  // A frisket is always reported selected, so arrow keys reach the nudge hooks.
  document_hooks.frisket_selected = [](image_record*) { return true; };
  document_hooks.nudge_friskets = [](image_record*, Fixed dx, Fixed dy) {
    seen.frisket_dx = dx;
    seen.frisket_dy = dy;
  };
  document_hooks.nudge_floaters = [](image_record*, int16_t dh, int16_t dv) {
    seen.floater_dh = dh;
    seen.floater_dv = dv;
  };
  document_hooks.enter_key = [](image_record*) { seen.calls.push_back("enter"); };
}

class DocumentInputTest : public DocumentWindowsTest {
 protected:
  void SetUp() override {
    DocumentWindowsTest::SetUp();
    install_tools();
  }
  window_object* object_of(image_record* image) { return static_cast<window_object*>(image->window_object); }
  // Space has key code 49, and settle lets the key state take effect before the next check.
  void hold_space(bool down) {
    push(down ? host_input_kind::key_down : host_input_kind::key_up, {0, 0}, 0, ' ', 49);
    settle();
  }
};

TEST_F(DocumentInputTest, ClickBehindWithTheDropperPicksThereAndKeepsTheCurrentDocument) {
  // The document opened second is the one in front.
  image_record* behind = open_document(100, 100);
  image_record* front = open_document(100, 100);
  current_tool = dropper_tool;
  EventRecord click = take_click(static_cast<WindowPtr>(behind->window), {20, 20});
  document_click(object_of(behind), &click);
  EXPECT_EQ(seen.calls, std::vector<std::string>{"dropper"});
  EXPECT_EQ(seen.dropper_image, behind);
  EXPECT_EQ(current_document, front);
  // wants_idle stays set while the dropper's drag runs.
  EXPECT_TRUE(object_of(behind)->wants_idle);
  // While that drag runs further clicks are ignored.
  document_click(object_of(behind), &click);
  // The second click is ignored because wants_idle is still set.
  EXPECT_EQ(seen.calls.size(), 1u);
  // Another tool brings the window's document forward instead.
  object_of(behind)->wants_idle = 0;
  // Once wants_idle is cleared, the grabber brings the behind document forward and no dropper call
  // is made.
  current_tool = grabber_tool;
  document_click(object_of(behind), &click);
  EXPECT_EQ(current_document, behind);
  EXPECT_EQ(seen.calls.size(), 1u);
}

TEST_F(DocumentInputTest, TheCurrentToolsRegisteredWorkTakesTheClick) {
  image_record* image = open_document(200, 200);
  WindowPtr window = current_document_window;
  current_tool = painting_tool;
  EventRecord click = take_click(window, {30, 30});
  document_click(object_of(image), &click);
  EXPECT_EQ(seen.calls.back(), "stroke");
  EXPECT_TRUE(object_of(image)->wants_idle);
  object_of(image)->wants_idle = 0;
  // A tool with no registered work does nothing.
  current_tool = bucket_tool;
  // No registered work means no call, and wants_idle stays clear.
  document_click(object_of(image), &click);
  EXPECT_EQ(seen.calls.size(), 1u);
  EXPECT_FALSE(object_of(image)->wants_idle);
  // The grabber starts a drag that the mouse-up ends; a short one centres the view.
  current_tool = grabber_tool;
  click = take_click(window, {30, 30});
  document_click(object_of(image), &click);
  EXPECT_TRUE(grabber_drag_active());
  // The grabber's drag does not count as a modal state.
  EXPECT_TRUE(any_modal_state() == false);
  EventRecord up = {};
  // The window object's mouse_up ends the drag and clears wants_idle.
  object_of(image)->mouse_up(object_of(image), &up);
  EXPECT_FALSE(grabber_drag_active());
  EXPECT_FALSE(object_of(image)->wants_idle);
}

TEST_F(DocumentInputTest, SpaceBarGivesTheGrabberExceptToTheTextTool) {
  image_record* image = open_document(200, 200);
  WindowPtr window = current_document_window;
  hold_space(true);
  ASSERT_TRUE(space_bar_down());
  current_tool = painting_tool;
  EventRecord click = take_click(window, {30, 30});
  document_click(object_of(image), &click);
  // With space held the painting tool's click never runs, and a grabber drag starts in its place.
  EXPECT_TRUE(seen.calls.empty());
  EXPECT_TRUE(grabber_drag_active());
  // The drag is ended and wants_idle cleared so that the next click is accepted.
  end_grabber_drag();
  object_of(image)->wants_idle = 0;
  current_tool = text_tool;
  click = take_click(window, {30, 30});
  // The text tool still gets its own click while space is held.
  document_click(object_of(image), &click);
  EXPECT_EQ(seen.calls, std::vector<std::string>{"text"});
  hold_space(false);
}

TEST_F(DocumentInputTest, PaintingChecksStopTheStrokeWithTheirAlertOrMessage) {
  image_record* image = open_document(100, 100);
  WindowPtr window = current_document_window;
  // Static so that the capture-less rebuild hook can set it.
  static bool rebuilt = false;
  rebuilt = false;
  document_hooks.brush_changed = [] { return true; };
  document_hooks.rebuild_brush = [] { rebuilt = true; };
  EventRecord click = take_click(window, {30, 30});
  // A changed brush raises an alert before any stroke. The click strokes nothing and leaves
  // wants_idle clear.
  document_click(object_of(image), &click);
  EXPECT_TRUE(seen.calls.empty());
  EXPECT_TRUE(rebuilt);  // quiet alerts answer 1
  EXPECT_FALSE(object_of(image)->wants_idle);
  // A mask method with no layer item and the friskets not drawn into: message 301.
  document_hooks.brush_changed = default_table<document_window_neighbours>.brush_changed;
  document_hooks.brush_method = [] { return int16_t(30); };
  // With alerts no longer quiet, the message is recorded in messages.
  alerts_quiet = false;  // the message goes to the test's presenter
  document_click(object_of(image), &click);
  EXPECT_TRUE(seen.calls.empty());
  // Exactly one message is shown and the stroke is still refused.
  EXPECT_EQ(messages, std::vector<int16_t>{mask_method_message});
}

TEST_F(DocumentInputTest, ClickOutsideTheContentGoesToTheFrameNotTheTool) {
  image_record* image = open_document(300, 300);
  WindowPtr window = current_document_window;
  // In the horizontal bar's strip, right of the buttons.
  const Point on_bar = {int16_t(window->portRect.bottom - 7), int16_t(window->portRect.left + 100)};
  EventRecord click = take_click(window, on_bar);
  // A queued mouse-up at the same place lets the click's tracking end at once.
  push(host_input_kind::mouse_up, global_of(window, on_bar));
  document_click(object_of(image), &click);
  EXPECT_TRUE(seen.calls.empty());
}

TEST_F(DocumentInputTest, CommandShiftEqualsZoomsInUpToTheLast) {
  image_record* image = open_document(100, 100);
  EventRecord key = key_event('=', cmdKey | shiftKey);
  image_key_shortcuts(&key);
  // One press zooms the newly opened document in from 0 to 1.
  EXPECT_EQ(image->zoom_index, 1);
  set_zoom(zoom_index_max, nullptr);
  image_key_shortcuts(&key);
  // At zoom_index_max a further press changes nothing.
  EXPECT_EQ(image->zoom_index, zoom_index_max);
}

TEST_F(DocumentInputTest, ArrowsMoveFriskesByAWindowPixelAndFloatersByWholePixels) {
  image_record* image = open_document(100, 100);
  set_zoom(3, nullptr);  // four times
  // Character codes 29 and 30 are the right and up arrows.
  EventRecord right = key_event(29), up = key_event(30);
  image_key_shortcuts(&right);
  // One window pixel at four times is 65536 / 4 = 16384 in 16.16.
  EXPECT_EQ(seen.frisket_dx, 16384);  // a quarter pixel
  EXPECT_EQ(seen.frisket_dy, 0);
  image_key_shortcuts(&up);
  // Up gives a negative vertical nudge.
  EXPECT_EQ(seen.frisket_dy, -16384);
  // With a floating selection the arrows move floaters by one whole image pixel whatever the zoom.
  seen.floating = true;
  image_key_shortcuts(&right);
  EXPECT_EQ(seen.floater_dh, 1);
  image_key_shortcuts(&up);
  EXPECT_EQ(seen.floater_dv, -1);
  (void)image;
}

TEST_F(DocumentInputTest, DigitsSetTheBrushStrengthWithZeroAsFull) {
  open_document(50, 50);
  // The values match d × 65536 / 10 truncated: '5' gives 32768 and '1' gives 6553, while '0' gives
  // the whole 65536.
  for (auto [digit, value] : {std::pair{'0', 65536}, std::pair{'5', 32768}, std::pair{'1', 6553}}) {
    EventRecord key = key_event(uint8_t(digit));
    image_key_shortcuts(&key);
    EXPECT_EQ(seen.strength, value) << digit;
  }
}

TEST_F(DocumentInputTest, TypingTakesTheWaitingKeysInOnePass) {
  open_document(100, 100);
  current_tool = text_tool;
  const std::string waiting = "ello world";
  // Ten key-downs and ten key-ups are waiting before the first key is handled.
  for (char c : waiting) push(host_input_kind::key_down, {0, 0}, 0, uint8_t(c));
  for (char c : waiting) push(host_input_kind::key_up, {0, 0}, 0, uint8_t(c));
  EventRecord peek;
  EventAvail(0, &peek);
  EventRecord first = key_event('h');
  // Handling the first 'h' also takes in the ten waiting characters, so the text tool sees the
  // whole phrase.
  image_key_shortcuts(&first);
  EXPECT_EQ(std::string(seen.typed.begin(), seen.typed.end()), "hello world");
  EventRecord left;
  // No key-down is left in the queue after that pass.
  EXPECT_FALSE(EventAvail(keyDownMask, &left));
  // Enter as the first key goes to the plain keys.
  EventRecord enter = key_event(3);
  image_key_shortcuts(&enter);
  EXPECT_EQ(seen.calls.back(), "enter");
}

TEST_F(DocumentInputTest, ToolLettersChooseBuiltToolsOnly) {
  open_document(50, 50);
  EventRecord m = key_event('m'), v = key_event('v'), b = key_event('b'), c = key_event('c');
  image_key_shortcuts(&m);
  // Letters change current_tool directly: 'm' chooses the magnifier and 'v' the rotation tool.
  EXPECT_EQ(current_tool, magnifier_tool);
  image_key_shortcuts(&v);
  EXPECT_EQ(current_tool, rotation_tool);
  image_key_shortcuts(&b);
  EXPECT_EQ(current_tool, painting_tool);
  // The bucket's fill is not installed: it cannot be chosen yet.
  image_key_shortcuts(&c);
  EXPECT_EQ(current_tool, painting_tool);
  // select_tool refuses model_tool_9 as well.
  EXPECT_FALSE(select_tool(model_tool_9));
}

// Leaving and entering tools: text entry ends before anything else, the straight line of the
// painting tool ends, the text tool clears a marquee before the layer items are deselected,
// and the painting tool makes the brush method ready. Choosing the current tool again runs no
// step but shows its options.
TEST_F(DocumentInputTest, ChangingToolsLeavesTheOldAndEntersTheNewInOrder) {
  open_document(50, 50);
  // The test replaces entries in both tables, and the saved copies are restored at its end.
  const layer_item_neighbours saved_layers = layer_neighbours;
  const image_record_neighbours saved_images = image_neighbours;
  // Static so that the capture-less hooks can record the order of the steps.
  static std::vector<std::string> steps;
  steps.clear();
  layer_neighbours.end_text_entry = [](image_record*) { steps.push_back("end text"); };
  image_neighbours.clear_selection = [](image_record*) { steps.push_back("clear selection"); };
  document_hooks.cancel_straight_line = [] { steps.push_back("straight line"); };
  document_hooks.invalidate_shape_handles = [](image_record*) { steps.push_back("handles"); };
  document_hooks.deselect_all_items = [](image_record*) { steps.push_back("deselect"); };
  document_hooks.prepare_method_for_document = [](image_record*) { steps.push_back("method"); };
  document_hooks.show_tool_options = [](int16_t tool) { steps.push_back("options " + std::to_string(tool)); };
  // Reports a selection that is not floating.
  document_hooks.selection_state_of = [](image_record*, bool* floating) {
    *floating = false;
    return true;
  };
  // After open_document the painting tool is current.
  ASSERT_EQ(current_tool, painting_tool);
  set_current_tool(text_tool);
  EXPECT_EQ(steps, (std::vector<std::string>{"straight line", "clear selection", "handles", "deselect"}));
  steps.clear();
  set_current_tool(painting_tool);
  EXPECT_EQ(steps, (std::vector<std::string>{"end text", "handles", "method", "straight line"}));
  steps.clear();
  ASSERT_TRUE(select_tool(painting_tool));
  // The options hook gets the painting tool's number, 4.
  EXPECT_EQ(steps, (std::vector<std::string>{"options 4"}));
  layer_neighbours = saved_layers;
  image_neighbours = saved_images;
}

// With only a model window current, the letters of the tools both windows share choose them;
// r and l need the document window in front.
TEST_F(DocumentInputTest, ToolLettersWorkWithAModelWindowCurrent) {
  // Static so that the capture-less service lambda can return it.
  static WindowPtr model_window;
  model_window = reinterpret_cast<WindowPtr>(&model_window);  // any window that is not a document's
  main_loop_services services = {};
  services.current_model_window = [] { return model_window; };
  set_main_loop_services(&services);
  current_document_window = nullptr;
  active_content_window = model_window;
  const struct {
    char letter;
    int16_t tool;
  } cases[] = {{'d', dropper_tool}, {'m', magnifier_tool}, {'r', magnifier_tool}, {'v', rotation_tool},
               {'l', rotation_tool}, {'b', painting_tool}};
  for (const auto& c : cases) {
    EventRecord key = key_event(uint8_t(c.letter));
    image_key_shortcuts(&key);
    EXPECT_EQ(current_tool, c.tool) << c.letter;
  }
  set_main_loop_services(nullptr);
  active_content_window = nullptr;
}

TEST_F(DocumentInputTest, BackspaceClearsTheMarqueeToThePaperColour) {
  image_record* image = open_document(40, 40);
  document_hooks.selection_state_of = default_table<document_window_neighbours>.selection_state_of;
  // Fills the whole image black with mask byte 0xFF.
  fill_image_rect(image, Rect{0, 0, 40, 40}, 0xFF000000, true, false);
  // A selected header with these bounds is the marquee.
  image->header.selected = 1;
  image->header.bounds = Rect{10, 10, 20, 20};
  // Character code 8 is Backspace.
  EventRecord backspace = key_event(8);
  image_key_shortcuts(&backspace);
  uint32_t row[40];
  read_pixel_row(&image->image_grid, 15, 0, 40, row);
  // Column 15 is inside the marquee and becomes the white paper colour, while column 5 outside it
  // stays black.
  EXPECT_EQ(row[15] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(row[5] & 0xFFFFFF, 0u);
  // Clearing deselects the marquee and marks the image changed.
  EXPECT_FALSE(image->header.selected);
  EXPECT_TRUE(image->changed);
}

}  // namespace
