// The painting tool end to end: a new image, a drag with the painting tool, Undo and Redo, each
// seen on the screen the program draws.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

constexpr int painting_screen_width = 800, painting_screen_height = 600;

// Dark pixels of the document's content (inside its frame, below the title bar).
int dark_pixels(const screen_shot& shot) {
  int count = 0;
  for (int y = 45; y < 500; ++y)
    for (int x = 8; x < 630; ++x) {
      const size_t at = size_t(y * shot.width + x) * 3;
      if (uint8_t(shot.pixels[at]) < 64 && uint8_t(shot.pixels[at + 1]) < 64 && uint8_t(shot.pixels[at + 2]) < 64)
        ++count;
    }
  return count;
}

class PaintingTool : public ProgramFolderTest {};

TEST_F(PaintingTool, AStrokeShowsGoesWithUndoAndComesBackWithRedo) {
  // The palettes are hidden: the clicks below are the document's.
  const std::string script = "menu \"Window\" \"Hide Palettes\"\n"
                             "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                             "expect-window \"Untitled-1 @ 100%\"\n"
                             "key b\n"
                             "drag front 40 40 200 120 steps 20\n"
                             "idle\nshot " + path("painted.ppm") + "\n"
                             "key cmd+z\nwait 60\nidle\nshot " + path("undone.ppm") + "\n"
                             "key cmd+y\nwait 60\nidle\nshot " + path("redone.ppm") + "\n"
                             "quit\nidle\n"
                             "click 272 352\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 800x600"), 0) << errors();
  const screen_shot painted = read_shot(path("painted.ppm"), painting_screen_width, painting_screen_height);
  const screen_shot undone = read_shot(path("undone.ppm"), painting_screen_width, painting_screen_height);
  const screen_shot redone = read_shot(path("redone.ppm"), painting_screen_width, painting_screen_height);
  ASSERT_FALSE(painted.pixels.empty());
  ASSERT_FALSE(undone.pixels.empty());
  // A line some 180 pixels long and a few wide.
  EXPECT_GT(dark_pixels(painted), 400);
  EXPECT_EQ(dark_pixels(undone), 0);
  EXPECT_TRUE(redone.pixels == painted.pixels) << "redo shows the stroke as it was painted";
}

}  // namespace
