// The gradation and pattern pages of the art materials palette end to end: their tabs show them,
// a gradation or a pattern picked in a drawer becomes the current one, and the paint bucket then
// fills the image with it.
#include <algorithm>
#include <string>

#include "tests/e2e/art_materials_fixture.h"

namespace {

using namespace e2e;

class ArtMaterialPages : public ProgramFolderTest {
 protected:
  // A new image, the palettes arranged and the tab of the page shown; `choose` picks; the paint
  // bucket fills the image, which is saved as filled.ppm.
  int fill_after(const std::string& tab, const std::string& choose) {
    return run(arranged_palettes + new_default_image + tab + choose +
                   "shot " + path("page.ppm") + "\n"
                   "click palette:1 46 102\nidle\n"  // the paint bucket
                   "click front 120 120\nidle\n"
                   "save-pixels front " + path("filled.ppm") + "\n" + quit_without_saving,
               "--headless --screen 1024x768");
  }
  ppm_rgb filled(int x, int y) const { return saved_pixel(home_ / "filled.ppm", x, y); }

  const std::string gradations_tab = "click palette:3 86 38\nidle\nexpect-window \"Art Materials:Gradations\"\n";
  const std::string patterns_tab = "click palette:3 150 38\nidle\nexpect-window \"Art Materials:Patterns\"\n";
};

void expect_gradation_page_colour(const ppm_rgb& pixel, uint32_t rgb) {
  EXPECT_NEAR(pixel.red, int(rgb >> 16), 12);
  EXPECT_NEAR(pixel.green, int((rgb >> 8) & 255), 12);
  EXPECT_NEAR(pixel.blue, int(rgb & 255), 12);
}

// "Autumn Leaves", the second gradation of the default library, runs from a dark brown at the
// bottom of a vertical fill through orange and yellow to an olive at the top.
TEST_F(ArtMaterialPages, AGradationPickedInTheFrontRowIsWhatTheBucketFills) {
  ASSERT_EQ(fill_after(gradations_tab, "click palette:3 64 84\nidle\n"), 0) << errors();
  expect_gradation_page_colour(filled(100, 1), 0x7A8B2E);
  expect_gradation_page_colour(filled(100, 478), 0x5A1E0A);
  EXPECT_GT(filled(100, 240).red, 0xC0);
  EXPECT_GT(filled(100, 240).green, 0x60);
}

// "Dusk", the sixth, is not in the front row: the open drawer offers it; it runs from a dark
// violet at the bottom to an orange at the top.
TEST_F(ArtMaterialPages, AGradationPickedInTheOpenDrawerComesToTheFrontAndFills) {
  ASSERT_EQ(fill_after(gradations_tab, "click palette:3 176 84\nidle\n"  // the drawer button
                                       "click palette:3 66 132\nidle\n"  // Dusk's icon
                                       "click palette:3 176 84\nidle\nexpect-window \"Art Materials:Gradations\"\n"),
            0)
      << errors();
  expect_gradation_page_colour(filled(100, 1), 0xFFB347);
  expect_gradation_page_colour(filled(100, 478), 0x2B1055);
}

// "Brick Wall", the second pattern of the default library, becomes the fill source when chosen:
// the image takes its repeats, 112 pixels apart along a row (its rows are laid shifted).
TEST_F(ArtMaterialPages, APatternPickedInItsDrawerIsWhatTheBucketFills) {
  ASSERT_EQ(fill_after(patterns_tab, "click palette:3 64 84\nidle\n"), 0) << errors();
  const ppm_rgb a = filled(10, 10), c = filled(10 + 112, 10);
  EXPECT_EQ(a.red, c.red);
  EXPECT_EQ(a.green, c.green);
  EXPECT_GT(a.red, a.blue + 40);  // a brick's red, not the white of the new image
  int darkest = 255, lightest = 0;
  for (int x = 0; x < 112; ++x) {
    darkest = std::min(darkest, filled(x, 30).red);
    lightest = std::max(lightest, filled(x, 30).red);
  }
  EXPECT_GT(lightest - darkest, 30);
}

// Brick Wall chosen on the patterns page, Patterns > Open Pattern as Image opens it as a document
// of its own: 112 pixels square, its bricks' red with the mortar's lighter lines across a row.
TEST_F(ArtMaterialPages, APatternChosenOpensAsAnImageOfItsOwn) {
  ASSERT_EQ(run(arranged_palettes + patterns_tab + "click palette:3 64 84\nidle\n" +
                    palette_menu_item(patterns_heading_x, 6) + "shot " + path("opened.ppm") + "\nsave-pixels front " +
                    path("pattern.ppm") + "\nquit\nidle\nkey return\nidle\n",
                "--headless --screen 1024x768"),
            0)
      << errors();
  const fs::path pattern = home_ / "pattern.ppm";
  ASSERT_EQ(read_file(pattern).compare(0, 11, "P6\n112 112\n"), 0) << errors();
  const ppm_rgb brick = saved_pixel(pattern, 10, 10);
  EXPECT_GT(brick.red, brick.blue + 40);
  int darkest = 255, lightest = 0;
  for (int x = 0; x < 112; ++x) {
    darkest = std::min(darkest, saved_pixel(pattern, x, 30).red);
    lightest = std::max(lightest, saved_pixel(pattern, x, 30).red);
  }
  EXPECT_GT(lightest - darkest, 30);
}

// Objects > Show Nozzle Library shows the nozzle page in a window of its own beside Art
// Materials; a click on the second nozzle of its front row chooses it: the chosen frame moves to
// it and the read-outs name the new nozzle.
TEST_F(ArtMaterialPages, TheNozzleLibraryPageChoosesTheNozzle) {
  ASSERT_EQ(run(arranged_palettes + new_default_image + palette_menu_item(objects_heading_x, 5) + "expect-window \"Art Materials:Nozzles\"\nshot " + path("before.ppm") +
                    "\nclick 899 225\nidle\nshot " + path("after.ppm") + "\nquit\nidle\nkey return\nidle\n",
                "--headless --screen 1024x768"),
            0)
      << errors();
  const screen_shot before = read_shot(home_ / "before.ppm", 1024, 768), after = read_shot(home_ / "after.ppm", 1024, 768);
  ASSERT_FALSE(before.pixels.empty());
  ASSERT_FALSE(after.pixels.empty());
  const auto red_pixels = [](const screen_shot& shot, int left, int right) {
    int count = 0;
    for (int y = 205; y < 245; ++y)
      for (int x = left; x < right; ++x) {
        const size_t at = size_t(y * shot.width + x) * 3;
        count += uint8_t(shot.pixels[at]) > 200 && uint8_t(shot.pixels[at + 1]) < 40 && uint8_t(shot.pixels[at + 2]) < 40;
      }
    return count;
  };
  EXPECT_GT(red_pixels(before, 845, 882), 40);
  EXPECT_EQ(red_pixels(before, 883, 918), 0);
  EXPECT_GT(red_pixels(after, 883, 918), 40);
  EXPECT_EQ(red_pixels(after, 845, 882), 0);
  EXPECT_NE(before.area(840, 254, 1000, 282), after.area(840, 254, 1000, 282));  // the name and items
}

// Objects > Show Portfolio Drawer shows the portfolio page in a window of its own; the first item
// of its front row dragged into the new image lands there as a floater (the image changes), and
// Undo takes it away again (the image is blank as before).
TEST_F(ArtMaterialPages, APortfolioItemDraggedIntoTheImageFloatsAndUndoRemovesIt) {
  ASSERT_EQ(run(arranged_palettes + new_default_image + palette_menu_item(objects_heading_x, 4) + "expect-window \"Art Materials:Portfolio\"\nshot " + path("portfolio.ppm") +
                    "\nsave-pixels front " + path("blank.ppm") + "\ndrag 863 225 300 300 steps 12\nidle\nshot " +
                    path("dropped.ppm") + "\nsave-pixels front " + path("floating.ppm") +
                    "\nkey cmd+z\nidle\nsave-pixels front " + path("undone.ppm") + "\n" + quit_without_saving,
                "--headless --screen 1024x768"),
            0)
      << errors();
  const std::string blank = read_file(home_ / "blank.ppm"), floating = read_file(home_ / "floating.ppm");
  ASSERT_FALSE(blank.empty()) << errors();
  EXPECT_TRUE(floating != blank) << errors();
  EXPECT_TRUE(read_file(home_ / "undone.ppm") == blank) << errors();
}

}  // namespace
