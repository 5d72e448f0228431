// The palettes the program starts with: a click on a tool icon (the tool palette named by its
// number, as it has no title) chooses the tool and the tool options palette shows its page; a
// tool key does the same from the keyboard.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class StartPalettes : public ProgramFolderTest {};

TEST_F(StartPalettes, AToolIconOrKeyChoosesTheToolAndItsPage) {
  const std::string script =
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

// A hidden palette, or a number no palette has, cannot be clicked: the script ends naming it.
TEST_F(StartPalettes, AHiddenOrMissingPaletteEndsTheScript) {
  for (const char* name : {"palette:4", "palette:9"}) {
    EXPECT_EQ(run(std::string("click ") + name + " 10 10\nquit\n", "--screen 1024x768"), 2) << name;
    EXPECT_NE(errors().find(std::string("no window titled \"") + name + "\""), std::string::npos) << errors();
  }
}

}  // namespace
