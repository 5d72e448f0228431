// The brush controls that need no palette, end to end: a Command-Option drag sets the brush's
// size and a digit its opacity before a stroke; Pen Tracking's scribble paints its spots; the
// stylus turned over paints with the eraser end's brush, and turned back with the tip's.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class BrushControlsRoad : public ProgramFolderTest {
 protected:
  // The palettes hidden, so that the drags below are the document's.
  static std::string new_image() {
    return "menu \"Window\" \"Hide Palettes\"\nmenu \"File\" \"New Image...\"\nidle\ntype \"400\"\nkey tab\ntype \"300\"\nkey return\nidle\nkey b\n";
  }
  static std::string stroke() { return "drag front 50 150 350 150 steps 30\nidle\n"; }
  // The red, green and blue of a pixel of a binary PPM that save-pixels or shot wrote.
  std::string pixel(const std::string& name, int width, int x, int y) const {
    const std::string ppm = read_file(home_ / name);
    const size_t header = ppm.find('\n', ppm.find('\n', ppm.find('\n') + 1) + 1) + 1;
    return ppm.substr(header + size_t(y * width + x) * 3, 3);
  }
};

TEST_F(BrushControlsRoad, ACommandOptionDragSetsTheSizeAndADigitTheOpacity) {
  ASSERT_EQ(run(new_image() + stroke() + "drag front cmd+option 200 60 230 60 steps 6\nidle\nkey 5\nidle\n" +
                "drag front 50 240 350 240 steps 30\nidle\nsave-pixels " + path("strokes.ppm") +
                "\nquit\nidle\nclick 192 293\nidle\n"),
            0)
      << errors();
  const std::string black(3, '\0'), white = "\xff\xff\xff";
  EXPECT_EQ(pixel("strokes.ppm", 400, 200, 150), black) << "the first stroke is opaque";
  EXPECT_EQ(pixel("strokes.ppm", 400, 200, 165), white) << "the first stroke is thin";
  EXPECT_NE(pixel("strokes.ppm", 400, 200, 255), white) << "the sized stroke reaches 15 pixels out";
  EXPECT_NE(pixel("strokes.ppm", 400, 200, 240), black) << "at half opacity the middle is not black";
}

TEST_F(BrushControlsRoad, PenTrackingsScribblePaintsSpotsAndOkCloses) {
  ASSERT_EQ(run("menu \"Edit\" \"Preferences\" \"Pen Tracking...\"\nidle\nshot " +
                path("before.ppm") + "\ndrag \"Pen Tracking\" 60 40 320 110 steps 20\nidle\nshot " + path("scribble.ppm") +
                "\nkey return\nidle\nquit\n"),
            0)
      << errors();
  const screen_shot before = read_shot(home_ / "before.ppm", 640, 480), after = read_shot(home_ / "scribble.ppm", 640, 480);
  ASSERT_FALSE(after.pixels.empty());
  ASSERT_EQ(before.pixels.size(), after.pixels.size());
  // Some pixel turned to a colour that is no grey: a spot.
  bool spot = false;
  for (size_t i = 0; i + 2 < after.pixels.size() && !spot; i += 3)
    spot = after.pixels.compare(i, 3, before.pixels, i, 3) != 0 &&
           (after.pixels[i] != after.pixels[i + 1] || after.pixels[i + 1] != after.pixels[i + 2]);
  EXPECT_TRUE(spot) << "the scribble painted no coloured spot";
}

// With a tablet, each end of the stylus keeps its own brush: the eraser end takes up the
// library's eraser (string list 29) and the tip gets its pen back when the stylus turns again.
TEST_F(BrushControlsRoad, TheEraserEndPaintsWithItsOwnBrushAndTheTipsReturns) {
  std::string vertical = "down front 200 100 pressure 1 eraser\n";
  for (int y = 110; y <= 200; y += 10) vertical += "move front 200 " + std::to_string(y) + "\n";
  vertical += "up front 200 200\nidle\n";
  std::string tip = "down front 50 240 pressure 1\n";
  for (int x = 60; x <= 350; x += 10) tip += "move front " + std::to_string(x) + " 240\n";
  tip += "up front 350 240\nidle\n";
  ASSERT_EQ(run("tablet\n" + new_image() + "drag front 50 150 350 150 steps 30 pressure 1\nidle\n" + vertical + tip +
                "save-pixels " + path("ends.ppm") + "\nquit\nidle\nclick 192 293\nidle\n"),
            0)
      << errors();
  const std::string black(3, '\0'), white = "\xff\xff\xff";
  EXPECT_EQ(pixel("ends.ppm", 400, 100, 150), black) << "the tip's first stroke";
  EXPECT_EQ(pixel("ends.ppm", 400, 200, 150), white) << "the eraser end took the stroke away where it crossed";
  EXPECT_EQ(pixel("ends.ppm", 400, 200, 240), black) << "turned back, the tip paints with its pen again";
}

}  // namespace
