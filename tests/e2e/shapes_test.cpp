// A native image of shapes, written by the program's writer, opened as a user opens it: its
// shapes become floaters, Undo turns the last back into a shape drawn as a shape, and the
// dropper picks a shape's colour in a zoomed view.
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class Shapes : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const std::string tool = std::string(TARNWICK_BINARY_DIR) + "/tools/make_shape_fixture/make_shape_fixture";
    ASSERT_EQ(std::system((tool + " '" + home_.string() + "' shapes.rif").c_str()), 0);
  }
  std::string open_shapes() const {
    return "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\ntype \"" + path("shapes.rif") +
           "\"\nkey return\nidle\n";
  }
};

// The largest difference of any channel between the two shots over an area of the screen.
int largest_difference(const screen_shot& a, const screen_shot& b, int left, int top, int right, int bottom) {
  int largest = 0;
  const std::string x = a.area(left, top, right, bottom), y = b.area(left, top, right, bottom);
  for (size_t i = 0; i < x.size(); ++i) largest = std::max(largest, std::abs(int(uint8_t(x[i])) - int(uint8_t(y[i]))));
  return largest;
}

// The shapes open as floaters; undone, the half-opaque shape under the grey floater comes back
// as a shape, and the view drawn from the shape shows what its floater showed (up to the
// blends' dither).
TEST_F(Shapes, OpenedShapesBecomeFloatersAndUndoDrawsTheLastAsAShape) {
  ASSERT_EQ(run(open_shapes() + "shot " + path("floaters.ppm") + "\nmenu \"Edit\" \"Undo Shapes to Floaters\"\nidle\n" +
                "shot " + path("shape.ppm") + "\nmenu 187 1\nidle\nquit\nkey return\nidle\n"),
            0)
      << errors();
  const screen_shot floaters = read_shot(home_ / "floaters.ppm", 640, 480);
  const screen_shot shape = read_shot(home_ / "shape.ppm", 640, 480);
  ASSERT_FALSE(floaters.pixels.empty());
  ASSERT_FALSE(shape.pixels.empty());
  // The view's whole content: the filled and stroked rectangle, the two rings, the open path
  // and the half-opaque rectangle with the grey floater over it.
  EXPECT_LE(largest_difference(floaters, shape, 6, 44, 204, 200), 2);
  // The half-opaque rectangle is pink, the blend of its red over the white canvas: 223.5 and 143.5,
  // each channel rounded up or down by the blend's dither.
  const std::string pink = shape.area(30, 120, 36, 124);
  for (size_t i = 0; i < pink.size(); ++i) {
    const int value = uint8_t(pink[i]), low = i % 3 == 0 ? 0xDF : 0x8F;
    EXPECT_TRUE(value == low || value == low + 1) << "channel " << i % 3 << " of pixel " << i / 3 << ": " << value;
  }
  // The grey floater stays over it.
  EXPECT_EQ(shape.area(50, 130, 51, 131), "\x40\x40\x40");
}

// The dropper at 200%: the click's window point is taken through the zoom to the half-opaque
// shape (at 100% the same point lies on the grey floater), and the stroke painted next in a new
// image has the shape's colour as the view shows it.
TEST_F(Shapes, TheDropperPicksAShapesColourInAZoomedView) {
  const std::string script = open_shapes() + "menu \"Edit\" \"Undo Shapes to Floaters\"\nidle\n" +
                             "menu \"Window\" \"Zoom In\"\nidle\nkey d\nclick front 50 90\nidle\n" +
                             "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n" +
                             "key b\ndrag front 20 50 200 50 steps 20\nidle\nsave-pixels front " + path("picked.ppm") +
                             "\nquit\nidle\nclick 192 292\nidle\nclick 192 292\nidle\n";  // Don't Save, twice
  ASSERT_EQ(run(script), 0) << errors();
  // The stroke's core: its pixel with the least green.
  std::istringstream ppm(read_file(home_ / "picked.ppm"));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  ppm >> magic >> width >> height >> maximum;
  ppm.get();
  const std::string rgb(std::istreambuf_iterator<char>(ppm), {});
  ASSERT_EQ(rgb.size(), size_t(width) * size_t(height) * 3);
  ASSERT_FALSE(rgb.empty());
  size_t core = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (uint8_t(rgb[i + 1]) < uint8_t(rgb[core + 1])) core = i;
  ASSERT_LT(uint8_t(rgb[core + 1]), 200) << "nothing was painted";
  // The pink of the half-opaque red over white, up to the blend's dither.
  EXPECT_NEAR(uint8_t(rgb[core]), 0xE0, 2);
  EXPECT_NEAR(uint8_t(rgb[core + 1]), 0x90, 2);
  EXPECT_NEAR(uint8_t(rgb[core + 2]), 0x90, 2);
}

}  // namespace
