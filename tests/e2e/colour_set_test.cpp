// The colour set end to end: start-up reads the default set, Colour > Colour Set shows its
// window, a click on a swatch makes its colour the one a stroke paints; a damaged set gives its
// message and the program goes on, a missing one ends the program with its message.
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

struct swatch_stroke_pixel {
  int red, green, blue;
};

swatch_stroke_pixel swatch_stroke_pixel_at(const fs::path& file, int x, int y) {
  std::istringstream in(read_file(file));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  const std::string rgb(std::istreambuf_iterator<char>(in), {});
  const size_t at = size_t(y * width + x) * 3;
  if (at + 2 >= rgb.size()) return {-1, -1, -1};
  return {uint8_t(rgb[at]), uint8_t(rgb[at + 1]), uint8_t(rgb[at + 2])};
}

// Item n of the palette's Colour menu (its heading at x = 20, 16 pixels an item below the bar).
std::string colour_menu_item(int item) {
  const std::string y = std::to_string(20 + 16 * item - 9);
  return "down palette:3 20 10\nmove palette:3 20 30\nmove palette:3 20 " + y + "\nup palette:3 20 " + y + "\nidle\n";
}

class ColourSet : public ProgramFolderTest {};

TEST_F(ColourSet, AClickOnASwatchSetsTheColourAStrokePaints) {
  // The default set: cells 38 pixels wide, 40 high, from (1, 1); swatch 4 is "Deep Green".
  const std::string script = "menu \"Window\" \"Arrange Palettes\"\nidle\n"
                             "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n" +
                             colour_menu_item(6) +
                             "expect-window \"Colour Set\"\n"
                             "click \"Colour Set\" 171 12\nidle\n"
                             "drag front 20 50 300 50 steps 20\nidle\n"
                             "save-pixels front " + path("stroke.ppm") + "\n"
                             "shot " + path("screen.ppm") + "\n"
                             "quit\nidle\nclick 384 436\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const swatch_stroke_pixel painted = swatch_stroke_pixel_at(home_ / "stroke.ppm", 150, 50);
  EXPECT_GT(painted.green, 100);
  EXPECT_LT(painted.red, 60);
  EXPECT_LT(painted.blue, 60);
}

// A set read from a file is locked: an Option-click shows the message and changes nothing, so
// quitting does not ask to save it.
TEST_F(ColourSet, AnOptionClickOnALockedSetChangesNothing) {
  const std::string original = read_file(home_ / colours_name);
  const fs::path ppm = home_ / "screen.ppm";
  const std::string script = "menu \"Window\" \"Arrange Palettes\"\nidle\n" + colour_menu_item(6) +
                             "click \"Colour Set\" option 171 12\nidle\n"
                             "shot " + ppm.string() + "\nkey return\nidle\nquit\n";
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  EXPECT_TRUE(read_shot(ppm, 1024, 768).alert_shown());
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
