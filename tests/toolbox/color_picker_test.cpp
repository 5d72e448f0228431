/*
 * Tests the colour picker by queueing keys and clicks first and then calling GetColor, which runs
 * the dialog over that queued input. Return confirms and escape cancels.
 */
#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/color_picker.h"

namespace {
constexpr Point picker_corner = {30, 10};  // the dialog's local (0, 0) on the screen: (10, 30)
const unsigned char picker_prompt[] = "\x10" "Choose a colour:";

class ColorPicker : public DialogsTest {
 protected:
  // The screen size is set before the base SetUp opens the screen. ASIPORT.RSR is opened from the
  // build directory for each test and closed in TearDown.
  void SetUp() override {
    screen_width = 640;
    screen_height = 480;
    DialogsTest::SetUp();
    asiport_ = open_resource_file_at(TARNWICK_BINARY_DIR "/ASIPORT.RSR", fsRdPerm);
    ASSERT_GT(asiport_, 0);
  }
  void TearDown() override {
    CloseResFile(asiport_);
    DialogsTest::TearDown();
  }
  short asiport_ = 0;
};

constexpr RGBColor start = {0x1234, 0x8080, 0xFFFF};

TEST_F(ColorPicker, TypedChannelsAreChosenAndUntouchedOnesKeepTheirValue) {
  type("128\t7");  // red, then green
  key(13);
  RGBColor out = {};
  ASSERT_TRUE(GetColor(picker_corner, picker_prompt, &start, &out));
  // A typed 0-255 value is scaled by 257, so 128 becomes 0x8080.
  EXPECT_EQ(out.red, 128 * 257);
  EXPECT_EQ(out.green, 7 * 257);
  EXPECT_EQ(out.blue, 0xFFFF);
}

TEST_F(ColorPicker, CancelAndBadFieldsReturnNothing) {
  RGBColor out = {1, 2, 3};
  key(27);
  EXPECT_FALSE(GetColor(picker_corner, picker_prompt, &start, &out));
  for (const char* bad : {"300", "1x", ""}) {
    *bad ? type(bad) : key(8);  // replaces the selected red field
    key(13);                    // refused: the dialog stays
    key(27);
    EXPECT_FALSE(GetColor(picker_corner, picker_prompt, &start, &out)) << bad;
  }
  EXPECT_EQ(out.red, 1);
}

TEST_F(ColorPicker, TheSliderArrowStepsTheChannelAndItsField) {
  // The red slider's right arrow: local (262, 46).
  click(Point{int16_t(picker_corner.v + 46), int16_t(picker_corner.h + 262)});
  key(13);
  RGBColor out = {};
  ASSERT_TRUE(GetColor(picker_corner, picker_prompt, &start, &out));
  // The starting red, 0x1234 (4660), becomes 4660 * 2 / 514 = 18. The arrow steps it to 19, and 19
  // * 257 is returned.
  EXPECT_EQ(out.red, (0x1234 * 2 / 514 + 1) * 257);  // 18 + 1
  EXPECT_EQ(out.green, 0x8080);
}
}  // namespace
