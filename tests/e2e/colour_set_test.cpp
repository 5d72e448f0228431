// The colour set end to end: start-up reads the default set, Colour > Colour Set shows its
// window, a click on a swatch makes its colour the one a stroke paints; a damaged set gives its
// message and the program goes on, a missing one ends the program with its message.
#include <fstream>
#include <set>
#include <string>

#include "tests/e2e/art_materials_fixture.h"

namespace {

using namespace e2e;

// The number of different colours of a PPM that save-pixels wrote.
size_t distinct_colours(const fs::path& file) {
  const std::string bytes = read_file(file);
  size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = bytes.find('\n', at) + 1;
  std::set<std::string> colours;
  for (; at + 3 <= bytes.size(); at += 3) colours.insert(bytes.substr(at, 3));
  return colours.size();
}

class ColourSet : public ProgramFolderTest {
 protected:
  // Don't Save in the alert that asks to save a changed set.
  const std::string colour_set_dont_save = "click 384 436\nidle\n";
};

TEST_F(ColourSet, AClickOnASwatchSetsTheColourAStrokePaints) {
  // The default set: cells 38 pixels wide, 40 high, from (1, 1); swatch 4 is "Deep Green".
  const std::string script = arranged_palettes + new_default_image + palette_menu_item(colour_heading_x, 6) +
                             "expect-window \"Colour Set\"\n"
                             "click \"Colour Set\" 171 12\nidle\n"
                             "drag front 20 50 300 50 steps 20\nidle\n"
                             "save-pixels front " + path("stroke.ppm") + "\n"
                             "shot " + path("screen.ppm") + "\n" + quit_without_saving;
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const ppm_rgb painted = saved_pixel(home_ / "stroke.ppm", 150, 50);
  EXPECT_GT(painted.green, 100);
  EXPECT_LT(painted.red, 60);
  EXPECT_LT(painted.blue, 60);
}

// A set read from a file is locked: an Option-click shows the message and changes nothing, so
// quitting does not ask to save it.
TEST_F(ColourSet, AnOptionClickOnALockedSetChangesNothing) {
  const std::string original = read_file(home_ / colours_name);
  const fs::path ppm = home_ / "screen.ppm";
  const std::string script = arranged_palettes + palette_menu_item(colour_heading_x, 6) +
                             "click \"Colour Set\" option 171 12\nidle\n"
                             "shot " + ppm.string() + "\nkey return\nidle\nquit\n";
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  EXPECT_TRUE(read_shot(ppm, 1024, 768).alert_shown());
  EXPECT_EQ(read_file(home_ / colours_name), original);
}

// A gradation fills the image; Reduce to Colour Set dithers it to the default set's colours
// (fewer of them, the image changed) and Undo brings the fill back in one step; New Set from
// Image then makes a set of six of its colours, which quitting offers to save.
TEST_F(ColourSet, TheImageReducedToTheSetAndASetMadeFromTheImage) {
  const std::string fill_with_a_gradation = "click palette:3 86 38\nidle\nclick palette:3 64 84\nidle\n"
                                            "click palette:1 46 102\nidle\nclick front 120 120\nidle\n";
  const std::string script = arranged_palettes + new_default_image + fill_with_a_gradation +
                             "save-pixels front " + path("filled.ppm") + "\n" +
                             palette_menu_item(colour_heading_x, 13) + "save-pixels front " + path("reduced.ppm") +
                             "\nshot " + path("reduced_screen.ppm") + "\nkey cmd+z\nidle\n"
                             "save-pixels front " + path("undone.ppm") + "\n" + palette_menu_item(colour_heading_x, 12) +
                             "shot " + path("dialog.ppm") + "\ntype \"6\"\nkey return\nidle\n"
                             "expect-window \"Colour Set\"\nshot " + path("new_set.ppm") +
                             "\nquit\nidle\nshot " + path("save_set.ppm") + "\n" + colour_set_dont_save +
                             "click 384 436\nidle\n";  // Don't Save the image
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const std::string filled = read_file(home_ / "filled.ppm");
  ASSERT_FALSE(filled.empty());
  // The gradation's many colours become at most the default set's 48.
  EXPECT_GT(distinct_colours(home_ / "filled.ppm"), 48u);
  EXPECT_LE(distinct_colours(home_ / "reduced.ppm"), 48u);
  EXPECT_EQ(read_file(home_ / "undone.ppm"), filled);
  EXPECT_TRUE(read_shot(home_ / "save_set.ppm", 1024, 768).alert_shown());
}

// A colour that is not in the set chosen on the hue ring, the default set unlocked on the
// colour-sets page and the colour added: quitting asks
// to save the set, and Cancel keeps the program running; Don't Save then lets it quit and the
// file stays as it was.
TEST_F(ColourSet, QuittingAsksToSaveAnEditedSetAndCancelKeepsTheProgram) {
  const std::string original = read_file(home_ / colours_name);
  const std::string script = arranged_palettes +
                             "drag palette:3 61 163 15 117 steps 10\nidle\ndrag palette:3 83 117 84 117 steps 2\nidle\n"
                             "click palette:3 118 38\nidle\nexpect-window \"Art Materials:Colour Sets\"\n"
                             "click palette:3 178 90\nidle\n"   // the lock
                             "click palette:3 52 288\nidle\n"   // Add
                             "quit\nidle\nshot " + path("asked.ppm") + "\nkey escape\nidle\n"
                             "expect-window \"Art Materials:Colour Sets\"\n"
                             "quit\nidle\n" + colour_set_dont_save;
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  EXPECT_TRUE(read_shot(home_ / "asked.ppm", 1024, 768).alert_shown());
  EXPECT_EQ(read_file(home_ / colours_name), original);
}

TEST_F(ColourSet, ADamagedSetGivesItsMessageAndTheProgramGoesOn) {
  std::ofstream(home_ / colours_name, std::ios::binary | std::ios::trunc) << "ROWS 2\nROWS: 3\n";
  const fs::path ppm = home_ / "screen.ppm";
  ASSERT_EQ(run("shot " + ppm.string() + "\nkey return\nidle\nquit\n"), 0) << errors();
  EXPECT_TRUE(read_shot(ppm, 640, 480).alert_shown());
  EXPECT_EQ(read_file(home_ / colours_name), "ROWS 2\nROWS: 3\n");
}

TEST_F(ColourSet, WithoutAnySetTheProgramEndsWithItsMessage) {
  fs::remove(home_ / colours_name);
  const fs::path ppm = home_ / "screen.ppm";
  run("shot " + ppm.string() + "\nkey return\nidle\nexpect-window \"the program has quit\"\n");
  EXPECT_TRUE(read_shot(ppm, 640, 480).alert_shown());
}

}  // namespace
