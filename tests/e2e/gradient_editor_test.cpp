// The gradient editor end to end: Command-Shift-B opens it on a new image, a click in its
// preview adds a stop that the drag moves, OK keeps it, and Edit Gradation... shows it again.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

constexpr int editor_screen_width = 800, editor_screen_height = 600;

// The stops of the editor's preview, counted by their ticks above the band: black columns one
// pixel wide and five high.
int stop_ticks(const screen_shot& shot) {
  const auto black = [&](int x, int y) { return shot.row(y, x, x + 1) == std::string(3, '\0'); };
  const auto lone_black = [&](int x, int y) { return black(x, y) && !black(x - 1, y) && !black(x + 1, y); };
  int ticks = 0;
  for (int y = 220; y < 300; ++y)
    for (int x = 280; x < 520; ++x) {
      bool tick = !black(x, y - 1) && !black(x, y + 5);
      for (int k = 0; k < 5 && tick; ++k) tick = lone_black(x, y + k);
      ticks += tick;
    }
  return ticks;
}

class GradientEditor : public ProgramFolderTest {};

TEST_F(GradientEditor, AddedStopIsKeptAndShownAgain) {
  const std::string script = "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                             "key cmd+shift+b\nidle\n"
                             "shot " + path("opened.ppm") + "\n"
                             "click 400 262\nidle\ndrag 400 268 440 268 steps 4\nidle\n"
                             "key return\nidle\n"
                             "menu \"Effects\" \"Gradations\" \"Edit Gradation...\"\nidle\n"
                             "shot " + path("again.ppm") + "\n"
                             "key escape\nidle\n";
  run(script, "--headless --screen 800x600");
  const screen_shot opened = read_shot(home_ / "opened.ppm", editor_screen_width, editor_screen_height);
  const screen_shot again = read_shot(home_ / "again.ppm", editor_screen_width, editor_screen_height);
  ASSERT_FALSE(opened.pixels.empty()) << errors();
  ASSERT_FALSE(again.pixels.empty()) << errors();
  EXPECT_EQ(stop_ticks(opened), 2);
  EXPECT_EQ(stop_ticks(again), 3);
}

}  // namespace
