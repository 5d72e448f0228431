// A painting session as a person has it, on a 1024 x 768 screen with the palettes arranged: a
// brush from the brush drawer, a paper from the papers page, a colour from the hue ring, strokes
// with the tablet's pressure and tilt, the stylus turned over to erase, a watercolour wash into the
// wet layer that a resample dries; then the image hose with a nozzle of the nozzle library, a
// gradation fill, Undo and Redo from the Edit menu, Save As, Close and Open.
#include <string>

#include "tests/e2e/art_materials_fixture.h"
#include "tests/e2e/session_scripts.h"

namespace {

using namespace e2e;

class PaintingSession : public ProgramFolderTest {
 protected:
  std::string save(const char* name) const { return "save-pixels front " + path(name) + "\n"; }
  std::string shot(const char* name) const { return "shot " + path(name) + "\n"; }
  std::string pixels(const char* name) const { return read_file(home_ / name); }
  saved_image image(const char* name) const { return read_saved_image(home_ / name); }
};

// Whether pixel (x, y) holds paint (is inside the image and not white).
bool painted_at(const saved_image& image, int x, int y) { return image.inside(x, y) && !image.white(x, y); }

// How many pixels of the column are painted between top and bottom.
int painted_run(const saved_image& image, int x, int top, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) count += painted_at(image, x, y);
  return count;
}

// The brush drawer (its button on the Brushes palette) opened, the brush at (x, y) of it chosen
// and the drawer closed again, so that it no longer covers Art Materials.
std::string brush_from_drawer(int x, int y, const std::string& brush) {
  return "click palette:2 176 50\nidle\nclick palette:2 " + std::to_string(x) + " " + std::to_string(y) +
         "\nidle\nexpect-window \"Brushes:" + brush + "\"\nclick palette:2 176 50\nidle\n";
}

// A stroke along a row of the image, the pen pressing harder and tilting further as it goes.
std::string pressing_stroke(int y) {
  const std::string row = " " + std::to_string(y);
  return "down front 40" + row + " pressure 0.1 tilt 0 0\nmove front 100" + row + " pressure 0.3 tilt 0.2 0\n"
         "move front 160" + row + " pressure 0.5 tilt 0.4 0.2\nmove front 220" + row + " pressure 0.7 tilt 0.6 0.4\n"
         "move front 280" + row + " pressure 0.9 tilt 0.8 0.6\nmove front 340" + row + " pressure 1 tilt 0.8 0.8\n"
         "up front 340" + row + "\nidle\n";
}

TEST_F(PaintingSession, DrawerPaperRingTabletEraserAndTheWetLayerDried) {
  const std::string script =
      "tablet\n" + arranged_palettes + new_default_image + save("blank.ppm") +
      // Airbrushes, first of the drawer's second row.
      brush_from_drawer(27, 132, "Airbrushes") +
      // Fine Dots, the second paper of the papers page's front row; back to the colours, where the ring's
      // band is dragged round from the bottom to the left and the triangle's tip picks a strong
      // colour of that hue.
      "click palette:3 54 38\nwait 60\nidle\n" + shot("papers.ppm") + "click palette:3 63 82\nwait 30\nidle\n" +
      shot("paper.ppm") +
      "click palette:3 22 38\nidle\ndrag palette:3 61 163 15 117 steps 10\nidle\ndrag palette:3 83 117 84 117 steps 2\nidle\n"
      "key b\n" + pressing_stroke(80) + save("stroke.ppm") + shot("stroke_screen.ppm") +
      // The stylus turned over: its eraser end takes up the eraser across the stroke.
      "down front 200 60 pressure 1 eraser\nmove front 200 70 pressure 1\nmove front 200 90 pressure 1\n"
      "up front 200 100\nidle\n" + save("erased.ppm") +
      // The tip again (it brings the airbrush back), then Watercolour from the drawer: its wash
      // lies in the wet layer, on the screen and not yet in the canvas.
      "down palette:2 176 50 pressure 0.5\nup palette:2 176 50\nidle\nclick palette:2 62 132\nidle\n"
      "expect-window \"Brushes:Watercolour\"\nclick palette:2 176 50\nidle\n"
      "down front 40 200 pressure 0.8\nmove front 120 210\nmove front 200 220\nmove front 280 210\nup front 340 200\n"
      "wait 30\nidle\n" + save("wet.ppm") + shot("wet_screen.ppm") +
      // Canvas > Image Size... to half the size (the pixel dimensions no longer kept) dries it.
      "menu \"Canvas\" \"Image Size...\"\nidle\nclick 328 491\nidle\nclick 456 376\ntype \"320\"\nkey tab\ntype \"240\"\n"
      "key return\nwait 200\nidle\n" + save("dried.ppm") + shot("dried_screen.ppm") + quit_without_saving;
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();

  // The papers page names the paper chosen and shows its grain (Art Materials lies at 820, 165).
  const screen_shot papers = read_shot(path("papers.ppm"), 1024, 768), paper = read_shot(path("paper.ppm"), 1024, 768);
  ASSERT_FALSE(paper.pixels.empty());
  EXPECT_NE(paper.area(830, 280, 1015, 345), papers.area(830, 280, 1015, 345));
  const saved_image stroke = image("stroke.ppm"), erased = image("erased.ppm"), dried = image("dried.ppm");
  // The airbrush's size follows the pressure: the stroke is wider where the pen pressed harder.
  const int light = painted_run(stroke, 60, 40, 130), heavy = painted_run(stroke, 320, 40, 130);
  EXPECT_GT(light, 4);
  EXPECT_GT(heavy, light + 5);
  // The ring's crimson, lightened by the spray's soft edge.
  EXPECT_GT(stroke.red(300, 80), stroke.green(300, 80) + 60);
  EXPECT_GT(stroke.blue(300, 80), stroke.green(300, 80));
  // The eraser end cut through the stroke and nowhere else.
  EXPECT_TRUE(painted_at(stroke, 200, 80));
  EXPECT_FALSE(painted_at(erased, 200, 80));
  EXPECT_TRUE(painted_at(erased, 300, 80));
  // The wash is wet: the canvas is as it was, the screen shows it (the view begins at 4, 43).
  EXPECT_EQ(pixels("wet.ppm"), pixels("erased.ppm"));
  const screen_shot wet = read_shot(path("wet_screen.ppm"), 1024, 768);
  ASSERT_FALSE(wet.pixels.empty());
  EXPECT_FALSE(wet.white(4 + 120, 43 + 210));
  // Dried by the resample into the half-size canvas, with the first stroke.
  ASSERT_EQ(dried.width, 320);
  ASSERT_EQ(dried.height, 240);
  EXPECT_TRUE(painted_at(dried, 60, 105));
  EXPECT_TRUE(painted_at(dried, 150, 40));
  EXPECT_FALSE(painted_at(dried, 250, 200));
}

TEST_F(PaintingSession, HoseGradationUndoRedoSavedClosedAndOpened) {
  const std::string file = path("session.rif");
  const std::string script =
      arranged_palettes + new_default_image +
      // Objects > Show Nozzle Library; its second nozzle (River Pebbles) chosen, its window closed.
      palette_menu_item(objects_heading_x, 5) + "expect-window \"Art Materials:Nozzles\"\nclick 899 225\nidle\n"
      "click 833 188\nidle\n" +
      // The Image Hose brush: the drawer scrolled up to its last row.
      "click palette:2 176 50\nidle\nclick palette:2 183 83\nidle\nclick palette:2 183 83\nidle\n"
      "click palette:2 27 92\nidle\nexpect-window \"Brushes:Image Hose\"\nclick palette:2 176 50\nidle\n"
      "key b\ndrag front 60 120 400 160 steps 30\nidle\n" + save("hosed.ppm") + shot("hosed_screen.ppm") +
      // Autumn Leaves from the gradations page's front row; the paint bucket fills the paper.
      "click palette:3 86 38\nidle\nclick palette:3 64 84\nidle\nclick palette:1 46 102\nidle\nclick front 500 400\nidle\n" +
      save("filled.ppm") + shot("filled_screen.ppm") + "menu 187 1\nwait 60\nidle\n" + save("undone.ppm") +
      "menu 187 2\nwait 60\nidle\n" + save("redone.ppm") +
      save_as(file) + close_and_open(file) + save("reopened.ppm") + shot("reopened_screen.ppm") + "quit\nidle\nkey return\nidle\n";
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();

  const saved_image hosed = image("hosed.ppm"), filled = image("filled.ppm");
  // The hose laid its pebbles along the drag: brown-beige, the paper round them white.
  EXPECT_GT(hosed.red(200, 140), hosed.blue(200, 140) + 40);
  EXPECT_TRUE(hosed.white(500, 400));
  // The bucket filled the paper with the gradation, olive at the top to dark brown at the foot,
  // and left the pebbles as they were.
  EXPECT_NEAR(filled.red(500, 1), 0x7A, 12);
  EXPECT_NEAR(filled.green(500, 1), 0x8B, 12);
  EXPECT_NEAR(filled.red(500, 478), 0x5A, 12);
  EXPECT_NEAR(filled.green(500, 478), 0x1E, 12);
  EXPECT_EQ(filled.red(200, 140), hosed.red(200, 140));
  EXPECT_EQ(filled.blue(200, 140), hosed.blue(200, 140));
  // Undo and Redo walk back and forth; the file opens with the same pixels.
  EXPECT_EQ(pixels("undone.ppm"), pixels("hosed.ppm"));
  EXPECT_EQ(pixels("redone.ppm"), pixels("filled.ppm"));
  EXPECT_EQ(pixels("reopened.ppm"), pixels("filled.ppm"));
}

}  // namespace
