// The portfolio drawer both ways: a floater the adjuster drags onto the shown drawer is stored
// in the portfolio under the name typed (and leaves the image, as one undo step); an item dragged
// from the drawer lands centred on the pointer at every zoom, the drag's size being the item's at
// the document's zoom.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

// Objects > Show Portfolio Drawer, on the art materials palette's menu bar.
const std::string portfolio_show_portfolio =
    "down palette:3 170 10\nmove palette:3 170 30\nmove palette:3 170 77\nup palette:3 170 77\nidle\n";
// A place in the portfolio drawer's front row on a screen of 1024 x 768 after Arrange Palettes.
constexpr int portfolio_front_x = 863, portfolio_front_y = 225;

// The pixels of a document saved by save-pixels: its size, then three bytes a pixel.
struct portfolio_image {
  int width = 0, height = 0;
  std::string rgb;
  explicit portfolio_image(const std::string& ppm) {
    std::istringstream in(ppm);
    std::string magic;
    int depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    rgb = ppm.substr(size_t(in.tellg()));
    if (magic != "P6" || rgb.size() != size_t(width) * height * 3) width = height = 0;
  }
  bool same_pixel(const portfolio_image& other, int x, int y) const {
    return rgb.compare(size_t(y * width + x) * 3, 3, other.rgb, size_t(y * width + x) * 3, 3) == 0;
  }
};

// The centre of the pixels that differ between two images (x, y), or (-1, -1) when none do.
std::pair<double, double> portfolio_changed_centre(const portfolio_image& before, const portfolio_image& after) {
  int left = after.width, top = after.height, right = -1, bottom = -1;
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x)
      if (!before.same_pixel(after, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return {-1, -1};
  return {(left + right) / 2.0, (top + bottom) / 2.0};
}

class PortfolioDrawerDrops : public ProgramFolderTest {};

TEST_F(PortfolioDrawerDrops, AFloaterDroppedOnTheDrawerIsStoredUnderItsNameAndLeavesTheImage) {
  const std::string stored_before = read_file(home_ / portfolio_name);
  ASSERT_EQ(stored_before.find("Blue Blob"), std::string::npos);
  const std::string script =
      "menu \"Window\" \"Arrange Palettes\"\nidle\nmenu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
      "save-pixels front " + path("blank.ppm") + "\n"
      "key b\ndrag front 380 120 560 200 steps 20\nwait 30\nidle\n"
      "save-pixels front " + path("painted.ppm") + "\n"
      "menu \"Edit\" \"Select All\"\nidle\n" + portfolio_show_portfolio +
      "expect-window \"Art Materials:Portfolio\"\nkey f\n"
      "down \"Untitled-1 @ 100%\" 470 160\nmove \"Untitled-1 @ 100%\" 480 170\nmove \"Untitled-1 @ 100%\" 560 190\n"
      "move " + std::to_string(portfolio_front_x - 20) + " " +
      std::to_string(portfolio_front_y) + "\nmove " + std::to_string(portfolio_front_x) + " " +
      std::to_string(portfolio_front_y) + "\nup " + std::to_string(portfolio_front_x) + " " +
      std::to_string(portfolio_front_y) + "\nidle\n"
      "type \"Blue Blob\"\nkey return\nwait 30\nidle\n"
      "save-pixels front " + path("stored.ppm") + "\n"
      "key cmd+z\nwait 30\nidle\nsave-pixels front " + path("undone.ppm") + "\n"
      "quit\nidle\nclick 384 436\nidle\n";
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const std::string blank = read_file(home_ / "blank.ppm"), painted = read_file(home_ / "painted.ppm");
  ASSERT_FALSE(blank.empty());
  ASSERT_TRUE(painted != blank) << "the stroke left no paint";
  EXPECT_NE(read_file(home_ / portfolio_name).find("Blue Blob"), std::string::npos) << "the portfolio has no such item";
  // The floater left the image for the portfolio, its paint with it; Undo brings it back.
  EXPECT_TRUE(read_file(home_ / "stored.ppm") == blank) << "the floater is still in the image";
  EXPECT_TRUE(read_file(home_ / "undone.ppm") == painted) << "Undo did not bring the floater back";
}

// At each zoom a dab is painted at one screen point and the first portfolio item dropped at
// another: the image point under the drop is the dab's centre moved by the screen distance over
// the zoom. The item's paint lies the same way about that point at every zoom.
TEST_F(PortfolioDrawerDrops, AnItemDroppedAtAnyZoomIsCentredOnThePointer) {
  constexpr int dab_x = 470, dab_y = 150, drop_x = 420, drop_y = 420;
  std::pair<double, double> offsets[3];
  for (int zoom_ins = 0; zoom_ins < 3; ++zoom_ins) {
    std::string zoom;
    for (int i = 0; i < zoom_ins; ++i) zoom += "menu \"Window\" \"Zoom In\"\nidle\n";
    const std::string script =
        "menu \"Window\" \"Arrange Palettes\"\nidle\nmenu \"File\" \"New Image...\"\nidle\nkey return\nidle\n" + zoom +
        "save-pixels front " + path("blank.ppm") + "\nkey b\nclick " + std::to_string(dab_x) + " " +
        std::to_string(dab_y) + "\nwait 30\nidle\nsave-pixels front " + path("dab.ppm") + "\n" +
        portfolio_show_portfolio + "drag " + std::to_string(portfolio_front_x) + " " +
        std::to_string(portfolio_front_y) + " " + std::to_string(drop_x) + " " + std::to_string(drop_y) +
        " steps 12\nidle\nsave-pixels front " + path("dropped.ppm") + "\nquit\nidle\nclick 384 436\nidle\n";
    ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
    const portfolio_image blank(read_file(home_ / "blank.ppm")), dab(read_file(home_ / "dab.ppm")),
        dropped(read_file(home_ / "dropped.ppm"));
    ASSERT_GT(blank.width, 0);
    const auto [dab_centre_x, dab_centre_y] = portfolio_changed_centre(blank, dab);
    ASSERT_GE(dab_centre_x, 0) << "no dab at zoom step " << zoom_ins;
    const auto [item_x, item_y] = portfolio_changed_centre(dab, dropped);
    ASSERT_GE(item_x, 0) << "nothing dropped at zoom step " << zoom_ins;
    const double factor = zoom_ins + 1;  // 100%, 200%, 300%
    offsets[zoom_ins] = {item_x - (dab_centre_x + (drop_x - dab_x) / factor),
                         item_y - (dab_centre_y + (drop_y - dab_y) / factor)};
  }
  for (int zoom_ins = 1; zoom_ins < 3; ++zoom_ins) {
    EXPECT_NEAR(offsets[zoom_ins].first, offsets[0].first, 1.5) << "zoom step " << zoom_ins;
    EXPECT_NEAR(offsets[zoom_ins].second, offsets[0].second, 1.5) << "zoom step " << zoom_ins;
  }
}

}  // namespace
