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
  const std::string patterns_tab = "click palette:3 118 38\nidle\nexpect-window \"Art Materials:Patterns\"\n";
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

}  // namespace
