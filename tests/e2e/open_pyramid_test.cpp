// A pyramid image written by the program's writer, opened as a user opens it: File > Open asks
// for the resolution (dialog 91, shown at 75 pixels per inch), and the document read has the
// size the dialog showed; again with the resolution taken per centimetre.
#include <cstdlib>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class OpenPyramid : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const std::string tool = std::string(TARNWICK_BINARY_DIR) + "/tools/make_pyramid_fixture/make_pyramid_fixture";
    for (const char* name : {"tree.PYR", "tree2.PYR"})
      ASSERT_EQ(std::system((tool + " '" + home_.string() + "' " + name).c_str()), 0);
  }
  std::string open_file(const std::string& name) const {
    return "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\ntype \"" + path(name) +
           "\"\nkey return\nidle\n";
  }
  // The width and height in a binary PPM's header.
  std::pair<int, int> ppm_size(const std::string& name) const {
    const std::string bytes = read_file(home_ / name);
    int width = 0, height = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d", &width, &height) != 2) return {0, 0};
    return {width, height};
  }
};

TEST_F(OpenPyramid, TheDocumentReadHasTheSizeTheDialogShowed) {
  // The pop-up of the unit: its second item, pixels per centimetre, chosen by dragging down.
  const std::string per_centimetre = "drag \"Open Pyramid Image\" 250 154 250 174\nidle\n";
  ASSERT_EQ(run(open_file("tree.PYR") + "shot " + path("dialog.ppm") + "\nkey return\nidle\n" +
                "expect-window \"tree.PYR @ 100%\"\nsave-pixels \"tree.PYR @ 100%\" " + path("read.ppm") + "\nshot " +
                path("opened.ppm") + "\n" + open_file("tree2.PYR") + per_centimetre + "shot " + path("dialog_cm.ppm") +
                "\nkey return\nidle\nexpect-window \"tree2.PYR @ 100%\"\nsave-pixels \"tree2.PYR @ 100%\" " +
                path("read_cm.ppm") + "\nquit\nidle\nkey return\nidle\nkey return\nidle\n"),
            0)
      << errors();
  // 480 x 320 at 300 per inch read at 75 per inch; then at 75 per centimetre (190.5 per inch).
  EXPECT_EQ(ppm_size("read.ppm"), (std::pair<int, int>{120, 80}));
  EXPECT_EQ(ppm_size("read_cm.ppm"), (std::pair<int, int>{305, 203}));
  // The white disc in the middle, the ramps' dark corner at the top left.
  const screen_shot read = read_shot(home_ / "read.ppm", 120, 80);
  ASSERT_FALSE(read.pixels.empty());
  EXPECT_TRUE(read.white(60, 40));
  EXPECT_FALSE(read.white(2, 2));
}

// The open dialog closes and the resolution dialog opens in its place: the palettes the open
// dialog had covered are drawn again while the resolution dialog is up, as they were before.
TEST_F(OpenPyramid, ThePalettesTheOpenDialogCoveredAreDrawnAgain) {
  ASSERT_EQ(run("idle\nshot " + path("palettes_before.ppm") + "\n" + open_file("tree.PYR") + "shot " +
                    path("palettes_during.ppm") + "\nkey return\nidle\nquit\nidle\nkey return\nidle\n",
                "--screen 1024x768"),
            0)
      << errors();
  const screen_shot before = read_shot(home_ / "palettes_before.ppm", 1024, 768);
  const screen_shot during = read_shot(home_ / "palettes_during.ppm", 1024, 768);
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_FALSE(during.pixels.empty());
  // Left of the resolution dialog, below the menu bar, nothing has changed.
  int changed_rows = 0;
  for (int y = 20; y < 768; ++y) changed_rows += before.row(y, 0, 330) != during.row(y, 0, 330);
  EXPECT_EQ(changed_rows, 0);
}

}  // namespace
