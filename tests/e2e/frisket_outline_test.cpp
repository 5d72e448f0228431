// The frisket outline commands as a user reaches them: a loop drawn with the frisket tool, then
// Friskets > Stroke Outline on the frisket tool's page paints along it with the current brush,
// Friskets > Convert to Shapes makes it a filled path shape, and Undo brings the frisket back.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class FrisketOutlines : public ProgramFolderTest {};

// Item n of the Friskets menu on the frisket tool's page (16 pixels an item below the bar).
std::string friskets_menu_item(int item) {
  const std::string y = std::to_string(11 + 16 * item);
  return "down palette:5 30 10\nmove palette:5 30 30\nmove palette:5 30 " + y + "\nup palette:5 30 " + y +
         "\nwait 30\nidle\n";
}

struct outline_pixels {
  screen_shot shot;
  int dark = 0;
  explicit outline_pixels(const fs::path& ppm) : shot(read_shot(ppm, 640, 480)) {
    for (size_t i = 0; i < shot.pixels.size(); i += 3) dark += uint8_t(shot.pixels[i]) < 128;
  }
  bool centre_white() const { return shot.white(200, 160); }
};

TEST_F(FrisketOutlines, StrokeOutlineConvertToShapesAndUndo) {
  const std::string script =
      "menu \"Window\" \"Arrange Palettes\"\nidle\nmenu \"File\" \"New Image...\"\nkey return\nidle\nkey l\n"
      "down front 290 160\n"
  "move front 285 191\n"
  "move front 269 218\n"
  "move front 245 238\n"
  "move front 216 249\n"
  "move front 184 249\n"
  "move front 155 238\n"
  "move front 131 218\n"
  "move front 115 191\n"
  "move front 110 160\n"
  "move front 115 129\n"
  "move front 131 102\n"
  "move front 155 82\n"
  "move front 184 71\n"
  "move front 216 71\n"
  "move front 245 82\n"
  "move front 269 102\n"
  "move front 285 129\n"
      "up front 290 160\nwait 30\nidle\n"
      // The frisket tool's page is moved up from the screen's foot, so that its menus open below it.
      "drag palette:5 100 -5 100 -405 steps 5\nidle\n" +
      friskets_menu_item(5) + "save-pixels front " + path("stroked.ppm") + "\n" + friskets_menu_item(3) +
      "save-pixels front " + path("shapes.ppm") + "\nmenu \"Edit\" \"Undo Convert to Shapes\"\nwait 30\nidle\n" +
      "save-pixels front " + path("undone.ppm") + "\nquit\nclick 384 436\nidle\n";
  ASSERT_EQ(run(script, "--screen 1024x768"), 0) << errors();
  const outline_pixels stroked(home_ / "stroked.ppm"), shapes(home_ / "shapes.ppm"), undone(home_ / "undone.ppm");
  ASSERT_FALSE(stroked.shot.pixels.empty());
  // A ring of paint round a white middle.
  EXPECT_GT(stroked.dark, 500);
  EXPECT_TRUE(stroked.centre_white());
  // The filled shape covers the loop.
  EXPECT_GT(shapes.dark, 20000);
  EXPECT_FALSE(shapes.centre_white());
  // Undone: the stroke alone again.
  EXPECT_EQ(undone.dark, stroked.dark);
  EXPECT_TRUE(undone.centre_white());
}

}  // namespace
