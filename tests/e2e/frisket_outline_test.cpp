// The frisket outline commands as a user reaches them: a loop drawn with the frisket tool, then
// Friskets > Stroke Outline on the frisket tool's page paints along it with the current brush,
// Friskets > Convert to Shapes makes it a filled path shape, and Undo brings the frisket back; and a
// mask holding a ring and a blob, traced into friskets whose outlines show in frisket view mode 2.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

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

// A native image whose mask is 255 on a ring and a blob and 0 elsewhere, opened; Edit > Mask >
// Invert Mask turns it round, and ^ (frisket drawing mode 2, the moving outlines) traces the mask
// into friskets and shows their outlines.
class TracedMaskOutlines : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const std::string tool = std::string(TARNWICK_BINARY_DIR) + "/tools/make_mask_fixture/make_mask_fixture";
    ASSERT_EQ(std::system((tool + " '" + home_.string() + "' ring.rif").c_str()), 0);
  }
};

// The fixture's three contours, in image pixels: the ring's outer and inner circles round (60,
// 80), radii 40 and 22, and the blob's oval round (150, 80), half axes 30 and 50.
enum traced_contour { ring_outside, ring_hole, blob_edge, contour_count };

// How far a point of the image lies from each contour (the oval's distance scaled by its
// shorter half axis).
std::array<double, contour_count> contour_distances(double x, double y) {
  const double ring = std::hypot(x - 60, y - 80), blob = std::hypot((x - 150) / 30, (y - 80) / 50);
  return {std::abs(ring - 40), std::abs(ring - 22), std::abs(blob - 1) * 30};
}

// The pending outlines' green pixels over the image's view, which begins at (4, 43) on the screen.
std::vector<std::pair<double, double>> traced_outline_points(const screen_shot& shot) {
  constexpr int view_left = 4, view_top = 43;
  std::vector<std::pair<double, double>> points;
  for (int y = view_top; y < view_top + 160; ++y)
    for (int x = view_left; x < view_left + 200; ++x)
      if (shot.area(x, y, x + 1, y + 1) == std::string("\x00\x80\x00", 3))
        points.emplace_back(x - view_left + 0.5, y - view_top + 0.5);
  return points;
}

TEST_F(TracedMaskOutlines, InvertedRingAndBlobShowTheirTracedOutlines) {
  const std::string script = "menu \"Window\" \"Arrange Palettes\"\nidle\nmenu \"File\" \"Open...\"\nidle\n"
                             "click \"Open\" 40 71\nkey return\nidle\ntype \"" + path("ring.rif") + "\"\nkey return\nidle\n"
                             "shot " + path("opened.ppm") + "\nmenu \"Edit\" \"Mask\" \"Invert Mask\"\nidle\n"
                             "type \"^\"\nwait 30\nidle\n"
                             "shot " + path("outlines.ppm") + "\nquit\nkey return\nidle\n";
  ASSERT_EQ(run(script, "--screen 1024x768"), 0) << errors();
  const screen_shot opened = read_shot(home_ / "opened.ppm", 1024, 768), outlines = read_shot(home_ / "outlines.ppm", 1024, 768);
  ASSERT_FALSE(opened.pixels.empty());
  ASSERT_FALSE(outlines.pixels.empty());
  EXPECT_TRUE(traced_outline_points(opened).empty());
  // Every dash lies on one of the three edges, and each edge is drawn along its length: the
  // ring's hole is an outline of its own.
  std::array<int, contour_count> along{};
  for (const auto& [x, y] : traced_outline_points(outlines)) {
    const auto distances = contour_distances(x, y);
    const auto nearest = std::min_element(distances.begin(), distances.end());
    EXPECT_LT(*nearest, 2.5) << "an outline pixel at " << x << ", " << y << " off every edge";
    ++along[size_t(nearest - distances.begin())];
  }
  EXPECT_GT(along[ring_outside], 60);  // of some 250 pixels round
  EXPECT_GT(along[ring_hole], 35);     // of some 140
  EXPECT_GT(along[blob_edge], 60);     // of some 250
}

}  // namespace
