// The dropper end to end: the d key's tool and Command-click with the painting tool take the
// colour under the pointer from a new image, and the dropper takes it from a model's texture;
// the next stroke paints with it.
#include <sstream>
#include <string>

#include "tests/e2e/sphere_scripts.h"

namespace {

using namespace e2e;

struct image_pixels {
  int width = 0, height = 0;
  std::string rgb;
  bool dark(int x, int y) const {
    const size_t at = size_t(y * width + x) * 3;
    return at + 2 < rgb.size() && uint8_t(rgb[at]) < 64 && uint8_t(rgb[at + 1]) < 64 && uint8_t(rgb[at + 2]) < 64;
  }
  // Dark pixels in rows top to bottom (excluded).
  int dark_count(int top, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom && y < height; ++y)
      for (int x = 0; x < width; ++x) count += dark(x, y);
    return count;
  }
};

// A binary PPM that save-pixels wrote.
image_pixels read_pixels(const fs::path& file) {
  std::istringstream in(read_file(file));
  std::string magic;
  int maximum = 0;
  image_pixels image;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  image.rgb.assign(std::istreambuf_iterator<char>(in), {});
  return image;
}

class Dropper : public ProgramFolderTest {};

TEST_F(Dropper, PicksFromANewImageWithItsKeyAndWithCommandClick) {
  // The palettes are hidden: the clicks below are the document's.
  const std::string script = "menu \"Window\" \"Hide Palettes\"\n"
                             "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                             "key b\ndrag front 20 50 200 50 steps 20\nidle\n"  // a black line across
                             "key d\nclick front 100 150\nidle\n"              // white, from the paper
                             "key b\ndrag front 100 20 100 80 steps 10\nidle\n"  // white across the line
                             "save-pixels front " + path("white.ppm") + "\n"
                             "click front cmd 40 50\nidle\n"                    // black, from the line
                             "drag front 20 150 200 150 steps 20\nidle\n"
                             "save-pixels front " + path("black.ppm") + "\n"
                             "quit\nidle\nclick 272 352\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 800x600"), 0) << errors();
  const image_pixels white = read_pixels(home_ / "white.ppm"), black = read_pixels(home_ / "black.ppm");
  ASSERT_GT(white.width, 200);
  EXPECT_TRUE(white.dark(60, 50)) << "the first stroke is missing";
  EXPECT_FALSE(white.dark(100, 50)) << "the dropper's white did not paint over the line";
  EXPECT_TRUE(black.dark(100, 150)) << "Command-click did not pick the line's black";
}

// The sphere shows its blank white texture. A stroke across it paints black; the dropper's click
// on a white part of the model (the first click brings its window forward) makes white the
// colour, and the same stroke again paints the black away.
TEST_F(Dropper, PicksFromAModelsTexture) {
  const std::string model = "\"Untitled-1\" ";
  const std::string again = "key b\ndown " + model + "40 100\nidle\nmove " + model + "70 104\nwait 4\nmove " + model +
                            "100 108\nwait 4\nmove " + model + "130 104\nwait 4\nup " + model + "160 100\nidle\n";
  const auto save = [&](const char* name) { return "save-pixels \"Colour:Untitled-2 @ 100%\" " + path(name) + "\n"; };
  // The palettes are hidden: the clicks below are the model window's.
  const std::string script = "menu \"Window\" \"Hide Palettes\"\n" + new_sphere_with_texture() +
                             stroke_across_sphere() + save("black.ppm") + "key d\nclick " + model +
                             "100 60\nidle\nclick " + model + "100 60\nidle\n" + again + save("white.ppm") +
                             quit_without_saving;
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const image_pixels black = read_pixels(home_ / "black.ppm"), white = read_pixels(home_ / "white.ppm");
  const int painted = black.dark_count(0, black.height), left = white.dark_count(0, white.height);
  EXPECT_GT(painted, 50) << "the first stroke painted nothing dark";
  EXPECT_LT(left, painted / 4) << "the stroke after the pick was not white";
}

}  // namespace
