// The document information read-out: its texts in the document's units and its place on the
// desktop.
#include "shell/info_readout/info_readout.h"

#include "shell/units.h"
#include "tests/toolbox/dialogs_fixture.h"

namespace {
class InfoReadout : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    program_ = open_resource_file_at(TARNWICK_BINARY_DIR "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(program_, 0);
  }
  void TearDown() override {
    decimal_separator = '.';
    CloseResFile(program_);
    DialogsTest::TearDown();
  }
  static std::string text(const Str255 s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }
  static std::string length(int16_t pixels, int16_t unit, double resolution) {
    Str255 s;
    format_readout_length(pixels, unit, resolution, s);
    return text(s);
  }
  static std::string resolution(double value, int16_t unit) {
    Str255 s;
    format_readout_resolution(value, unit, s);
    return text(s);
  }
  short program_ = 0;
};

TEST_F(InfoReadout, LengthsAndResolutionInTheDocumentsUnits) {
  EXPECT_EQ(length(300, unit_pixels, 150), "300 pixels");
  EXPECT_EQ(length(300, unit_inches, 150), "2.00 inches (300 pixels)");
  EXPECT_EQ(length(300, unit_centimetres, 150), "5.08 cm (300 pixels)");
  EXPECT_EQ(length(300, unit_points, 150), "144.54 points (300 pixels)");
  EXPECT_EQ(resolution(150, resolution_per_inch), "150.0 pixels/inch");
  EXPECT_EQ(resolution(150, 2), "59.1 pixels/cm");
  EXPECT_EQ(resolution(72, 0), "28.3 pixels/cm");  // any unit but per inch is per centimetre
  decimal_separator = ',';
  EXPECT_EQ(length(300, unit_inches, 150), "2,00 inches (300 pixels)");
  EXPECT_EQ(resolution(150, resolution_per_inch), "150,0 pixels/inch");
}

// 200 by 65 at the content's bottom-left corner, moved back onto the desktop where it would
// stand off its right or bottom edge.
TEST_F(InfoReadout, StaysOnTheDesktop) {
  const Rect desk = (**GetGrayRgn()).rgnBBox;
  struct placement {
    Rect content;
    Rect expected;
  };
  const placement cases[] = {
      {{100, 20, 200, 120}, {135, 20, 200, 220}},
      {{100, 250, 200, 300}, {135, int16_t(desk.right - 200), 200, desk.right}},
      {{150, 10, int16_t(desk.bottom + 20), 100}, {int16_t(desk.bottom - 65), 10, desk.bottom, 210}},
  };
  for (const placement& c : cases) {
    const Rect r = place_info_readout(c.content);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(r.right, c.expected.right);
  }
}
}  // namespace
