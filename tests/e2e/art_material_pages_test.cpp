// The gradation and pattern pages of the art materials palette end to end: their tabs show them,
// a gradation or a pattern picked in a drawer becomes the current one, and the paint bucket then
// fills the image with it.
#include <algorithm>
#include <sstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

struct gradation_page_pixel {
  int red, green, blue;
};

gradation_page_pixel gradation_page_ppm_pixel(const fs::path& file, int x, int y) {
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

class ArtMaterialPages : public ProgramFolderTest {
 protected:
  // A new image, the palettes arranged and the tab of the page shown; `choose` picks; the paint
  // bucket fills the image, which is saved as filled.ppm.
  int fill_after(const std::string& tab, const std::string& choose) {
    return run("menu \"Window\" \"Arrange Palettes\"\nidle\n"
               "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n" + tab + choose +
                   "shot " + path("page.ppm") + "\n"
                   "click palette:1 46 102\nidle\n"  // the paint bucket
                   "click front 120 120\nidle\n"
                   "save-pixels front " + path("filled.ppm") + "\n"
                   "quit\nidle\nclick 384 436\nidle\n",  // Don't Save
               "--headless --screen 1024x768");
  }
  gradation_page_pixel filled(int x, int y) const { return gradation_page_ppm_pixel(home_ / "filled.ppm", x, y); }

  const std::string gradations_tab = "click palette:3 86 38\nidle\nexpect-window \"Art Materials:Gradations\"\n";
  const std::string patterns_tab = "click palette:3 150 38\nidle\nexpect-window \"Art Materials:Patterns\"\n";
};

void expect_gradation_page_colour(const gradation_page_pixel& pixel, uint32_t rgb) {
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
  const gradation_page_pixel a = filled(10, 10), c = filled(10 + 112, 10);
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

// Objects > Show Nozzle Library shows the nozzle page in a window of its own beside Art
// Materials; a click on the second nozzle of its front row chooses it: the chosen frame moves to
// it and the read-outs name the new nozzle.
TEST_F(ArtMaterialPages, TheNozzleLibraryPageChoosesTheNozzle) {
  const std::string objects_item_5 = "down palette:3 170 10\nmove palette:3 170 30\nmove palette:3 170 93\n"
                                     "up palette:3 170 93\nidle\n";
  ASSERT_EQ(run("menu \"Window\" \"Arrange Palettes\"\nidle\nmenu \"File\" \"New Image...\"\nidle\nkey return\nidle\n" +
                    objects_item_5 + "expect-window \"Art Materials:Nozzles\"\nshot " + path("before.ppm") +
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
  const std::string objects_item_4 = "down palette:3 170 10\nmove palette:3 170 30\nmove palette:3 170 77\n"
                                     "up palette:3 170 77\nidle\n";
  ASSERT_EQ(run("menu \"Window\" \"Arrange Palettes\"\nidle\nmenu \"File\" \"New Image...\"\nidle\nkey return\nidle\n" +
                    objects_item_4 + "expect-window \"Art Materials:Portfolio\"\nshot " + path("portfolio.ppm") +
                    "\nsave-pixels front " + path("blank.ppm") + "\ndrag 863 225 300 300 steps 12\nidle\nshot " +
                    path("dropped.ppm") + "\nsave-pixels front " + path("floating.ppm") +
                    "\nkey cmd+z\nidle\nsave-pixels front " + path("undone.ppm") +
                    "\nquit\nidle\nclick 384 436\nidle\n",
                "--headless --screen 1024x768"),
            0)
      << errors();
  const std::string blank = read_file(home_ / "blank.ppm"), floating = read_file(home_ / "floating.ppm");
  ASSERT_FALSE(blank.empty()) << errors();
  EXPECT_TRUE(floating != blank) << errors();
  EXPECT_TRUE(read_file(home_ / "undone.ppm") == blank) << errors();
}

}  // namespace
