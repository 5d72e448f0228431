// Dialog sliders in a window of the headless screen: geometry, value and thumb position both
// ways, dragging, the step buttons' repeat, and the value texts.
#include "shell/sliders.h"

#include <vector>

#include "tests/toolbox/windows_test_support.h"
#include "toolbox/fixmath.h"
#include "toolbox/host/script.h"

namespace {
constexpr Fixed one = 0x10000;
int changes = 0;

void percent_of(Fixed value, unsigned char* text) { format_percent(int16_t(Fix2Long(value * 100)), text); }

class Sliders : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    window_ = make("Brush", {40, 20, 200, 300});
    changes = 0;
    value_ = one;
    // Item 228 wide and 16 high: square buttons of 13, a travel of 200.
    Rect item = {20, 40, 36, 268};
    slider_ = new_slider(&item, 0, 4 * one, &value_, window_, [] { ++changes; }, "Size", percent_of, one / 4);
    ASSERT_NE(slider_, nullptr);
  }
  void TearDown() override {
    dispose_slider(slider_);
    EXPECT_TRUE(ring_is_empty(&slider_ring));
    WindowsTest::TearDown();
  }

  // Runs the script, then waits for its mouse-down and tracks the slider from there.
  void track_script(const std::string& script) {
    std::vector<script_command> commands;
    script_error error;
    ASSERT_TRUE(parse_script(script, &commands, &error)) << error.reason;
    host_set(headless_host());  // a fresh host: the last script's end is forgotten
    headless_run_script(commands, "slider");
    EventRecord event = {};
    for (int i = 0; i < 1000 && event.what != mouseDown; ++i) {
      if (!WaitNextEvent(everyEvent, &event, 30, nullptr)) continue;
      if (event.what == updateEvt) {  // the script goes on once nothing is pending
        auto window = reinterpret_cast<WindowPtr>(event.message);
        BeginUpdate(window);
        EndUpdate(window);
      }
    }
    ASSERT_EQ(event.what, mouseDown);
    SetPort(window_);
    GlobalToLocal(&event.where);
    track_slider(slider_, event.where);
  }

  WindowPtr window_ = nullptr;
  Fixed value_ = 0;
  dialog_slider* slider_ = nullptr;
};

TEST_F(Sliders, GeometryAndValueToPositionBothWays) {
  EXPECT_EQ(slider_->whole.left, 41);
  EXPECT_EQ(slider_->whole.bottom, 33);
  EXPECT_EQ(slider_->travel.left, 41 + 13);
  EXPECT_EQ(slider_->travel_length, 200);
  EXPECT_EQ(slider_->thumb_position, 50);  // 1.0 of 0 to 4.0
  for (Fixed value : {Fixed(0), 4 * one, 2 * one}) {
    set_slider_value(slider_, value);
    EXPECT_EQ(value_, value);
    move_slider_thumb(slider_, slider_position_of(slider_, value) == 0 ? 1 : 0);
    move_slider_thumb(slider_, slider_position_of(slider_, value));
    EXPECT_EQ(value_, value);
  }
  set_slider_value(slider_, 9 * one);
  EXPECT_EQ(value_, 4 * one);
  EXPECT_EQ(slider_->thumb_position, 200);
  set_slider_value(slider_, -one);
  EXPECT_EQ(value_, 0);
  EXPECT_EQ(slider_->thumb_position, 0);
  EXPECT_EQ(slider_->last_shown, 0);
}

TEST_F(Sliders, DraggingTheThumbFollowsTheMouseAndStopsAtTheEnds) {
  // The thumb's pointer is at travel left + 49 = 103 of the content.
  track_script("down \"Brush\" 103 31\nmove \"Brush\" 153 31\nup \"Brush\" 153 31\n");
  EXPECT_EQ(slider_->thumb_position, 100);
  EXPECT_EQ(value_, 2 * one);
  EXPECT_GT(changes, 0);
  track_script("down \"Brush\" 153 31\nmove \"Brush\" 400 31\nup \"Brush\" 400 31\n");
  EXPECT_EQ(value_, 4 * one);
  track_script("down \"Brush\" 100 28\nmove \"Brush\" -50 28\nup \"Brush\" -50 28\n");
  EXPECT_EQ(slider_->thumb_position, 0);
  EXPECT_EQ(value_, 0);
}

TEST_F(Sliders, AHeldStepButtonStepsOnceWaitsThirtyTicksThenStepsEveryFive) {
  set_slider_value(slider_, 0);
  // The right step button spans 255 to 267 of the content.
  track_script("down \"Brush\" 260 26\nwait 41\nup \"Brush\" 260 26\n");
  // Once at the press, then at 30, 35 and 40 ticks.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(value_, one);
  // Moving off the button pauses the repeat.
  changes = 0;
  track_script("down \"Brush\" 260 26\nwait 31\nmove \"Brush\" 150 80\nwait 30\nup \"Brush\" 150 80\n");
  EXPECT_LE(changes, 2);
  // Steps past the maximum store the maximum.
  set_slider_value(slider_, 4 * one - one / 8);
  track_script("down \"Brush\" 260 26\nup \"Brush\" 260 26\n");
  EXPECT_EQ(value_, 4 * one);
  EXPECT_EQ(slider_->thumb_position, 200);
}

TEST(FormatPercent, ShortValuesKeepFourCharacters) {
  struct row {
    int16_t value;
    const char* text;
  };
  for (row r : std::vector<row>{{0, "  0%"}, {5, "  5%"}, {42, " 42%"}, {999, "999%"}, {1000, "1000%"},
                                {-5, " -5%"}, {-99, "-99%"}, {-100, "-100%"}, {-9999, "-9999%"}}) {
    Str255 text;
    format_percent(r.value, text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), r.text) << r.value;
  }
}
}  // namespace
