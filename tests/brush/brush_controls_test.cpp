// The brush controls' procedures: the expression selectors, the dab and stroke kinds, the
// display sliders that stand for record fields, the size set from a drag and the value texts.
#include <cmath>
#include <string>

#include "brush/brush_controls.h"
#include "brush/brush_size_drag.h"
#include "brush/method_popups.h"
#include "tests/brush/brush_test_support.h"
#include "tests/toolbox/resources_fixture.h"
#include "toolbox/resources.h"

namespace {

// Tests call the procedures directly on current_pen and current_pen_method, without any dialog.
class BrushControls : public BrushTest {
 protected:
  // The slider's live procedure after the value it moves is set.
  static void move_slider(int16_t number, Fixed value) {
    // Looks the slider up by number in brush_sliders(), writes the value through its pointer and
    // runs its live procedure, as moving it would; an unknown number fails the test.
    for (const brush_slider& s : brush_sliders())
      if (s.number == number) {
        *s.value = value;
        if (s.live) s.live();
        return;
      }
    FAIL() << "no slider " << number;
  }
  // The formatter writes a Pascal string, length first, into the 64-byte buffer.
  static std::string text_of(slider_formatter format, Fixed value) {
    unsigned char text[64];
    format(value, text);
    return std::string(reinterpret_cast<char*>(text + 1), text[0]);
  }
};

// Slider 8 reads back position 4 when bleed_source is source_pressure.
TEST_F(BrushControls, ANarrowSliderPositionIsEightLessTheSelector) {
  set_expression_position(1, 0);
  EXPECT_EQ(current_pen_method.size_source, source_random);
  set_expression_position(11, 7);
  EXPECT_EQ(current_pen_method.hose_source_3, source_none);
  current_pen_method.bleed_source = source_pressure;
  EXPECT_EQ(expression_position(8), 4);
}

// Button 0 clears only dab_captured here, leaving dab_packed_brush and dab_image_hose set.
TEST_F(BrushControls, TheDabKindGroupChangesOnlyTheKindBits) {
  current_pen.dab_flags = dab_packed_brush | dab_image_hose | dab_captured;
  set_dab_kind_button(0);
  EXPECT_EQ(current_pen.dab_flags, dab_packed_brush | dab_image_hose);
  EXPECT_EQ(dab_kind_button(), 0);
  // Buttons 1 to 3 each leave exactly one of the three kind bits set, and the button reads back.
  const std::pair<int16_t, uint16_t> kinds[] = {{1, dab_one_pixel}, {2, dab_point_pattern}, {3, dab_captured}};
  for (const auto& [button, bit] : kinds) {
    set_dab_kind_button(button);
    EXPECT_EQ(current_pen.dab_flags & (dab_one_pixel | dab_point_pattern | dab_captured), bit) << button;
    EXPECT_EQ(dab_kind_button(), button);
  }
}

// Button 3 sets dab_image_hose, clears deferred_stroke and stroke_multi_point but keeps
// stroke_random_grain; button 1 then removes the hose bit again.
TEST_F(BrushControls, TheStrokeKindGroupTurnsTheHoseOnAndTheOtherKindsOff) {
  current_pen.dab_flags = dab_captured;
  current_pen_method.deferred_stroke = 1;
  current_pen_method.stroke_flags = stroke_multi_point | stroke_random_grain;
  set_stroke_kind_button(3);
  EXPECT_EQ(current_pen.dab_flags, dab_captured | dab_image_hose);
  EXPECT_EQ(current_pen_method.deferred_stroke, 0);
  EXPECT_EQ(current_pen_method.stroke_flags, stroke_random_grain);
  EXPECT_EQ(stroke_kind_button(), 3);
  set_stroke_kind_button(1);
  EXPECT_EQ(stroke_kind_button(), 1);
  EXPECT_EQ(current_pen.dab_flags, dab_captured);
  set_stroke_kind_button(2);
  EXPECT_EQ(stroke_kind_button(), 2);
}

TEST_F(BrushControls, DisplaySlidersStoreTheirFields) {
  // Colour carry is stored inverted: a display of 1.0 (65536) stores 0 and a display of 0 stores
  // 65535.
  move_slider(30, 65536);
  EXPECT_EQ(current_pen_method.color_carry, 0) << "carry 100 %";
  move_slider(30, 0);
  EXPECT_EQ(current_pen_method.color_carry, 65535) << "carry 0 %";
  move_slider(31, 70000);
  EXPECT_EQ(current_pen_method.bleed, 65535) << "bleed clamped";
  // no_fade_display turns fading off; 3.0 turns it on with a distance of e cubed, about 20.09 in
  // Fixed.
  move_slider(32, no_fade_display);
  EXPECT_EQ(current_pen_method.fade_on, 0) << "fade at 10.0";
  move_slider(32, 3 << 16);
  EXPECT_EQ(current_pen_method.fade_on, 1);
  EXPECT_NEAR(current_pen_method.fade_distance / 65536.0, std::exp(3.0), 0.01);
  // 7 plus 40000/65536 is about 7.61, stored rounded to 8.
  move_slider(25, (7 << 16) + 40000);
  EXPECT_EQ(current_pen_method.clone_scatter, 8) << "rounded";
  move_slider(33, 12 << 16);
  EXPECT_EQ(current_pen_method.bristle_count, 12);
}

// Sizes 2 and 8 have ratio 4; after the centre is set the geometric mean is 750, so the sizes are
// about 375 and 1500 with the ratio kept.
TEST_F(BrushControls, ASizeCentreKeepsTheRatioAndADraggedSizeStopsAt750) {
  current_pen.min_size = 2 << 16;
  current_pen.max_size = 8 << 16;
  refresh_brush_globals();
  set_brush_size_center(std::min(2000.0, max_dragged_size));
  const double min = current_pen.min_size / 65536.0, max = current_pen.max_size / 65536.0;
  EXPECT_NEAR(std::sqrt(min * max), 750.0, 1.0);
  EXPECT_NEAR(max / min, 4.0, 0.01);
}

// Sliders 9 and 10 show 2.0 and 1.00 for a value of 0, and slider 11 shows 2.5 as 150%, so the
// text is not always the raw value.
TEST_F(BrushControls, ValueTextsOfTheFormatFamily) {
  const struct {
    int16_t slider;
    Fixed value;
    const char* text;
  } cases[] = {
      {24, 1 << 15, "0.50"},        {45, 1 << 16, "1.000"},       {14, 5 << 16, " 5.0"},
      {23, (4 << 16) + 32768, "5"}, {9, 0, "2.0"},                {10, 0, "1.00"},
      {11, 5 << 15, "150%"},        {17, 1 << 16, "100%"},        {32, 0, " 1.0"},
  };
  for (const auto& c : cases) {
    slider_formatter format = slider_format_for(c.slider);
    ASSERT_NE(format, nullptr) << c.slider;
    EXPECT_EQ(text_of(format, c.value), c.text) << c.slider;
  }
  // A slider with no formatter gives null, which callers must check.
  EXPECT_EQ(slider_format_for(70), nullptr);
  // Angles are Fixed radians: 102944/65536 is about 1.5708, shown as 90.
  EXPECT_EQ(whole_degrees(102944), 90) << "a quarter turn";
  EXPECT_EQ(whole_degrees(0), 0);
}

// Read-out 7 and the degree sliders each take their own item of string list 1, and the program's
// wording of both reads as plain degrees.
TEST_F(BrushControls, TheAngleReadOutAndTheDegreeSlidersUseTheirOwnFormats) {
  // Sets the pen angle, formats read-out 7 and slider 41 for it, and joins the two texts with a
  // bar.
  const auto angle_texts = [](Fixed angle) {
    current_pen.angle = angle;
    unsigned char readout[64], slider[64];
    format_angle_readout(readout);
    slider_format_for(41)(angle, slider);
    return std::string(reinterpret_cast<char*>(readout + 1), readout[0]) + "|" +
           std::string(reinterpret_cast<char*>(slider + 1), slider[0]);
  };
  // The program's own resource file, opened read-only, gives the shipped wording.
  const short program = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
  ASSERT_GT(program, 0);
  EXPECT_EQ(angle_texts(102944), "90\xA1|90\xA1");  // the degree sign in Mac Roman
  CloseResFile(program);

  // A fresh file whose string list 1 has 373 items, all empty but 372 and 373, which hold formats
  // with a ^0 slot for the number.
  const std::string marked = (folder / "marked formats").string();
  ASSERT_EQ(create_resource_file_at(marked), noErr);
  const short marked_file = open_resource_file_at(marked, fsRdWrPerm);
  ASSERT_GT(marked_file, 0);
  // The item count comes first, as two big-endian bytes, then each item as a length byte and its
  // text.
  std::string list = {char(373 >> 8), char(373 & 0xFF)};
  for (int item = 1; item <= 373; ++item) {
    const std::string text = item == 372 ? "read-out ^0" : item == 373 ? "slider ^0" : "";
    list += char(text.size()) + text;
  }
  AddResource(handle_with(list), four_cc("STR#"), 1, pascal("").data());
  // A negative quarter turn puts -90 in each item's ^0; the texts show no degree sign because the
  // items' own wording replaces the program's.
  EXPECT_EQ(angle_texts(-102944), "read-out -90|slider -90");
  CloseResFile(marked_file);
}

// For each of methods 1 to 34, finding its category and choosing from the method pop-up must
// restore it after it is zeroed.
TEST_F(BrushControls, TheMethodPopUpsFindEveryMethodAndANewCategoryStartsAtItsFirst) {
  current_pen_method.version = 1;  // as every loaded record is once its procedures were chosen
  for (int16_t method = 1; method <= 34; ++method) {
    find_method_category(method);
    current_pen_method.method = 0;
    method_popup_chosen();
    EXPECT_EQ(current_pen_method.method, method);
  }
  // Method 22 is index 1 in category 7, and choosing category 3 makes its first method, 15,
  // current.
  find_method_category(22);
  EXPECT_EQ(method_choice.category, 7);
  EXPECT_EQ(method_choice.index, 1);
  method_choice.category = 3;
  category_popup_chosen();
  EXPECT_EQ(current_pen_method.method, 15) << "category 3 starts with method 15";
  // method_choice is cleared so later tests start without a choice.
  method_choice = {};
}

}  // namespace
