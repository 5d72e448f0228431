// The selection tools end to end: a marquee dragged over paint marches, is dragged out as a
// floater leaving the paper colour, copied with Option, band-selected with the copy and nudged;
// Undo walks back to the painted image pixel for pixel; Select All and Float then float it all.
#include <string>

#include "tests/e2e/sphere_scripts.h"

namespace {

using namespace e2e;

class SelectionTools : public ProgramFolderTest {
 protected:
  std::string pixels(const char* name) const { return read_file(home_ / name); }
  static int black_count(const std::string& ppm) {
    int count = 0;
    for (size_t at = ppm.find("255\n") + 4; at + 2 < ppm.size(); at += 3)
      count += uint8_t(ppm[at]) < 64 && uint8_t(ppm[at + 1]) < 64 && uint8_t(ppm[at + 2]) < 64;
    return count;
  }
};

TEST_F(SelectionTools, MarqueeFloatCopyBandAndUndoBackToThePaint) {
  // The copy's progress takes scripted input while it copies: the waits keep the button down.
  std::string hold;
  for (int i = 0; i < 120; ++i) hold += "wait 1\n";
  const std::string script =
      // The palettes are hidden: the clicks below are the document's.
      "menu \"Window\" \"Hide Palettes\"\n"
      "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
      "key b\ndrag front 20 50 200 50 steps 20\nidle\ndrag front 20 80 200 80 steps 20\nidle\n"
      "save-pixels front " + path("painted.ppm") + "\n"
      "key r\ndrag front 40 30 120 110 steps 10\nwait 10\nidle\n"
      "key f\ndrag front 60 50 160 150 steps 10\nidle\n"
      "save-pixels front " + path("floated.ppm") + "\n"
      "down front option 150 150\n" + hold + "move front 200 130\nmove front 250 110\nup front 250 110\nidle\n"
      "drag front 5 5 390 300 steps 10\nidle\nkey right\nkey down\nidle\n"
      "menu 187 1\nidle\nmenu 187 1\nidle\nmenu 187 1\nidle\n"
      "save-pixels front " + path("undone.ppm") + "\n"
      "menu 187 10\nidle\nmenu 187 12\nidle\nkey f\ndrag front 100 100 130 120 steps 5\nidle\n"
      "save-pixels front " + path("whole.ppm") + "\n"
      "quit\nidle\nclick 272 352\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 800x600"), 0) << errors();
  const std::string painted = pixels("painted.ppm");
  ASSERT_GT(black_count(painted), 500) << "the strokes left no paint";
  EXPECT_NE(pixels("floated.ppm"), painted) << "the marquee's paint did not move";
  EXPECT_EQ(pixels("undone.ppm"), painted) << "Undo did not walk back to the painted image";
  EXPECT_NE(pixels("whole.ppm"), painted) << "the whole image did not float and move";
}

}  // namespace
