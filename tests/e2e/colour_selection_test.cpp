// Edit > Select by Colour as a user reaches it: a black stroke on a new image, the dialog, a
// click on the stroke previews it in the frisket colour, Return traces it into friskets whose
// moving outline runs along the stroke, and Undo takes the friskets away again.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class ColourSelection : public ProgramFolderTest {};

// The band of the screen round the stroke.
constexpr int band_left = 86, band_top = 195, band_right = 332, band_bottom = 220;

struct stroke_band {
  screen_shot shot;
  explicit stroke_band(const fs::path& ppm) : shot(read_shot(ppm, 1024, 768)) {}
  std::string pixels() const { return shot.area(band_left, band_top, band_right, band_bottom); }
  template <typename Test>
  int count(Test test) const {
    int n = 0;
    const std::string p = pixels();
    for (size_t i = 0; i + 2 < p.size(); i += 3) n += test(uint8_t(p[i]), uint8_t(p[i + 1]), uint8_t(p[i + 2]));
    return n;
  }
};

TEST_F(ColourSelection, AClickedStrokeIsPreviewedTracedAndUndone) {
  const std::string script =
      "menu \"Window\" \"Arrange Palettes\"\nidle\nmenu \"File\" \"New Image...\"\nkey return\nidle\nkey b\n"
      "drag front 80 160 320 170 steps 30\nwait 30\nidle\nshot " + path("stroke.ppm") +
      "\nmenu \"Edit\" \"Select by Colour...\"\nidle\n"
      // The stroke runs through (204, 208) on the screen, below the dialog.
      "click 204 208\nwait 30\nidle\nshot " + path("preview.ppm") +
      "\nkey return\nwait 30\nidle\nshot " + path("traced.ppm") +
      "\nkey cmd+z\nwait 30\nidle\nshot " + path("undone.ppm") + "\nquit\nclick 384 436\nidle\n";
  ASSERT_EQ(run(script, "--screen 1024x768"), 0) << errors();
  const stroke_band stroke(home_ / "stroke.ppm"), preview(home_ / "preview.ppm"), traced(home_ / "traced.ppm"),
      undone(home_ / "undone.ppm");
  ASSERT_FALSE(stroke.shot.pixels.empty());
  auto dark = [](uint8_t r, uint8_t g, uint8_t b) { return r < 64 && g < 64 && b < 64; };
  auto red = [](uint8_t r, uint8_t g, uint8_t b) { return r > 150 && g < 100 && b < 100; };
  EXPECT_GT(stroke.count(dark), 400);
  EXPECT_EQ(stroke.count(red), 0);
  // The preview lays the frisket colour over the stroke's pixels.
  EXPECT_GT(preview.count(red), 300);
  // The moving outline lightens pixels along the stroke.
  ASSERT_FALSE(traced.shot.pixels.empty());
  EXPECT_NE(traced.pixels(), stroke.pixels());
  EXPECT_LT(traced.count(dark), stroke.count(dark) - 50);
  EXPECT_FALSE(traced.shot.alert_shown());
  // Undone: the stroke alone again.
  EXPECT_EQ(undone.pixels(), stroke.pixels());
}

}  // namespace
