// The gradations page of the art materials palette end to end: its tab shows it, a gradation
// picked in the drawer's front row becomes the current one, and the paint bucket then fills the
// image with it.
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

class GradationPage : public ProgramFolderTest {};

// "Autumn Leaves", the second gradation of the default library, runs from a dark brown at the
// bottom of a vertical fill through orange and yellow to an olive at the top.
TEST_F(GradationPage, AGradationPickedInTheDrawerIsWhatTheBucketFills) {
  const std::string script = "menu \"Window\" \"Arrange Palettes\"\nidle\n"
                             "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                             "click palette:3 86 38\nidle\nexpect-window \"Art Materials:Gradations\"\n"
                             "click palette:3 64 84\nidle\n"
                             "shot " + path("page.ppm") + "\n"
                             "click palette:1 46 102\nidle\n"
                             "click front 120 120\nidle\n"
                             "save-pixels front " + path("filled.ppm") + "\n"
                             "quit\nidle\nclick 384 436\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const gradation_page_pixel top = gradation_page_ppm_pixel(home_ / "filled.ppm", 100, 1);
  const gradation_page_pixel middle = gradation_page_ppm_pixel(home_ / "filled.ppm", 100, 240);
  const gradation_page_pixel bottom = gradation_page_ppm_pixel(home_ / "filled.ppm", 100, 478);
  EXPECT_NEAR(top.red, 0x7A, 12);
  EXPECT_NEAR(top.green, 0x8B, 12);
  EXPECT_NEAR(top.blue, 0x2E, 12);
  EXPECT_NEAR(bottom.red, 0x5A, 12);
  EXPECT_NEAR(bottom.green, 0x1E, 12);
  EXPECT_NEAR(bottom.blue, 0x0A, 12);
  // The orange and yellow of its middle colours lie between.
  EXPECT_GT(middle.red, 0xC0);
  EXPECT_GT(middle.green, 0x60);
}

}  // namespace
