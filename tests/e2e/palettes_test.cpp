// The palettes the program starts with: a click on a tool icon (the tool palette named by its
// number, as it has no title) chooses the tool and the tool options palette shows its page; a
// tool key does the same from the keyboard.
#include <sstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class StartPalettes : public ProgramFolderTest {};

// Whether pixel (x, y) of a binary PPM that save-pixels wrote is dark.
bool dark_at(const fs::path& file, int x, int y) {
  std::istringstream in(read_file(file));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  const std::string rgb(std::istreambuf_iterator<char>(in), {});
  const size_t at = size_t(y * width + x) * 3;
  return at + 2 < rgb.size() && uint8_t(rgb[at]) < 64 && uint8_t(rgb[at + 1]) < 64 && uint8_t(rgb[at + 2]) < 64;
}

TEST_F(StartPalettes, AToolIconOrKeyChoosesTheToolAndItsPage) {
  // Arranged, the brush palette no longer covers the tool palette's icons.
  const std::string script =
      "menu \"Window\" \"Arrange Palettes\"\nidle\n"
      "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
      "expect-window \"Controls:Brush\"\n"
      "click palette:1 18 18\nidle\n"  // the magnifier, top left
      "expect-window \"Controls:Magnifier\"\n"
      "click palette:1 46 46\nidle\n"  // the painting tool, second row right
      "expect-window \"Controls:Brush\"\n"
      "key d\nidle\nexpect-window \"Controls:Dropper\"\n"
      "key b\nidle\nexpect-window \"Controls:Brush\"\n"
      "quit\nkey return\n";
  EXPECT_EQ(run(script, "--screen 1024x768"), 0) << errors();
}

// The painting tool's page: with Straight Lines two clicks paint the line between them; back on
// Freehand two clicks paint two dabs and nothing between.
TEST_F(StartPalettes, TheStraightLinesButtonPaintsFromClickToClick) {
  const std::string script = "menu \"Window\" \"Arrange Palettes\"\nidle\n"
                             "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                             "click palette:5 42 36\nidle\n"  // Straight Lines
                             "click front 40 100\nidle\nclick front 300 100\nidle\n"
                             "click palette:5 18 36\nidle\n"  // Freehand
                             "click front 40 200\nidle\nclick front 300 200\nidle\n"
                             "save-pixels front " + path("lines.ppm") + "\n"
                             "quit\nidle\nclick 384 436\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  EXPECT_TRUE(dark_at(home_ / "lines.ppm", 170, 100)) << "no straight line";
  EXPECT_TRUE(dark_at(home_ / "lines.ppm", 40, 200)) << "no dab";
  EXPECT_FALSE(dark_at(home_ / "lines.ppm", 170, 200)) << "a line in freehand mode";
}

// The painting tool's key starts it afresh with freehand strokes: after b two clicks paint two
// dabs, though Straight Lines was chosen before.
TEST_F(StartPalettes, ThePaintingToolsKeyTurnsStraightLinesOff) {
  const std::string script = "menu \"Window\" \"Arrange Palettes\"\nidle\n"
                             "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                             "click palette:5 42 36\nidle\n"  // Straight Lines
                             "key d\nidle\nkey b\nidle\nexpect-window \"Controls:Brush\"\n"
                             "click front 40 100\nidle\nclick front 300 100\nidle\n"
                             "save-pixels front " + path("after_b.ppm") + "\n"
                             "quit\nidle\nclick 384 436\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  EXPECT_TRUE(dark_at(home_ / "after_b.ppm", 40, 100)) << "no dab";
  EXPECT_FALSE(dark_at(home_ / "after_b.ppm", 170, 100)) << "still straight lines after b";
}

// The brush palette starts with the others, titled with the default library's first brush;
// Window > Brushes hides it and shows it again.
TEST_F(StartPalettes, TheBrushPaletteIsThereAndTheWindowMenuTogglesIt) {
  const std::string script = "expect-window \"Brushes:Pens\"\n"
                             "menu \"Window\" \"Brushes\"\nidle\n"
                             "menu \"Window\" \"Brushes\"\nidle\n"
                             "click palette:2 100 10\nidle\n"
                             "quit\n";
  EXPECT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
}

// A hidden palette, or a number no palette has, cannot be clicked: the script ends naming it.
TEST_F(StartPalettes, AHiddenOrMissingPaletteEndsTheScript) {
  for (const char* name : {"palette:4", "palette:9"}) {
    EXPECT_EQ(run(std::string("click ") + name + " 10 10\nquit\n", "--screen 1024x768"), 2) << name;
    EXPECT_NE(errors().find(std::string("no window titled \"") + name + "\""), std::string::npos) << errors();
  }
}

}  // namespace
