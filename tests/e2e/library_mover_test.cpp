// The pattern commands and the library mover end to end, from the art materials palette's menu
// bar: a painted image defined as a pattern lands in the pattern library; Make Pattern opens a
// new image; the paper library mover makes a new library on its right side and copies the first
// paper into it.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

// A menu of the art materials palette's menu bar (headings 48 pixels apart from 6): the
// heading pressed, item n chosen (items and separators 16 pixels high, below the bar).
std::string materials_menu(int heading, int item) {
  const std::string x = std::to_string(30 + 48 * heading), y = std::to_string(20 + 16 * item - 6);
  return "down palette:3 " + x + " 10\nmove palette:3 " + x + " 30\nmove palette:3 " + x + " " + y +
         "\nup palette:3 " + x + " " + y + "\nidle\n";
}
constexpr int papers_heading = 1, patterns_heading = 2, objects_heading = 3;

class LibraryMover : public ProgramFolderTest {};

TEST_F(LibraryMover, PatternsAreDefinedAndMadeAndAPaperMovesToANewLibrary) {
  const std::string script =
      "menu \"Window\" \"Arrange Palettes\"\nidle\n"
      "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
      "drag front 20 40 300 120 steps 20\nidle\nmenu \"Edit\" \"Select All\"\nidle\n" +
      materials_menu(patterns_heading, 1) + "shot " + path("define.ppm") + "\nkey return\nidle\n" +
      materials_menu(patterns_heading, 3) + "shot " + path("make.ppm") + "\nkey return\nidle\n" +
      "shot " + path("made.ppm") + "\n" + materials_menu(papers_heading, 4) +
      "click \"Library Mover\" 464 272\nidle\nkey return\nidle\n"  // New, and the offered name
      "click \"Library Mover\" 60 64\nidle\nclick \"Library Mover\" 260 130\nidle\n"  // the first paper, Copy
      "shot " + path("mover.ppm") + "\nclick \"Library Mover\" 470 304\nidle\n"
      "quit\nidle\nclick 384 436\nidle\nclick 384 436\nidle\n";  // Don't Save, twice
  EXPECT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  for (const char* shot : {"define.ppm", "make.ppm", "made.ppm", "mover.ppm"})
    EXPECT_FALSE(read_shot(home_ / shot, 1024, 768).pixels.empty()) << shot << "\n" << errors();
  EXPECT_NE(read_file(home_ / patterns_name).find("\x08Untitled"), std::string::npos) << errors();
  const std::string library = read_file(home_ / "Untitled.PAP");
  EXPECT_NE(library.find("QJPG"), std::string::npos) << errors();
}

// Objects > Manage Portfolio... runs the portfolio's mover; its Done opens the portfolio drawer,
// filled afresh, on Art Materials.
TEST_F(LibraryMover, DoneOpensThePortfolioDrawer) {
  const std::string script = "menu \"Window\" \"Arrange Palettes\"\nidle\n" + materials_menu(objects_heading, 6) +
                             "click \"Library Mover\" 470 304\nidle\nexpect-window \"Art Materials:Portfolio\"\n"
                             "shot " + path("done.ppm") + "\nquit\nidle\n";
  EXPECT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  EXPECT_FALSE(read_shot(home_ / "done.ppm", 1024, 768).pixels.empty()) << errors();
}

}  // namespace
