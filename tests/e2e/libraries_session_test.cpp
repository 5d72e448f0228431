// A person's session with the libraries, driven through the palettes' menus, keys and the mouse
// on a 1024 x 768 screen: the library mover copies the first item of the program's library of
// each kind into a new library; a colour set is made from a painted image and saved; the painted
// image is defined as a pattern and a random pattern is made; a palette moved and one hidden stay
// so across a restart.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "tests/e2e/art_materials_fixture.h"

namespace {

using namespace e2e;

class LibrariesSession : public ProgramFolderTest {
 protected:
  std::string shot(const std::string& name) const { return "shot " + path(name + ".ppm") + "\n"; }
  screen_shot read(const std::string& name) const { return read_shot(path(name + ".ppm"), 1024, 768); }
};

// A kind of library: how its mover is reached, the new library's extension, the program's first
// item and a type tag an item of the kind is stored with.
struct mover_case {
  std::string open, extension, first_item, tag;
};

// In the mover: New... with the typed name for the right side, the left list's first item, Copy.
std::string copy_first_item_to_new_library(const std::string& name) {
  return "click \"Library Mover\" 464 272\nidle\ntype \"" + name + "\"\nkey return\nidle\n"
         "click \"Library Mover\" 60 64\nidle\nclick \"Library Mover\" 260 130\nidle\n";
}
const std::string mover_done = "click \"Library Mover\" 470 304\nidle\n";

// The pixels of a binary PPM that save-pixels wrote, after its header.
std::string ppm_pixels(const std::string& ppm) {
  size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) at = ppm.find('\n', at) + 1;
  return at == std::string::npos ? std::string() : ppm.substr(at);
}

TEST_F(LibrariesSession, MoverColourSetAndPatternsThenThePaletteLayoutOutlivesARestart) {
  const mover_case kinds[] = {
      {palette_menu_item(brushes_heading_x, 6, 2), ".BRS", "Pens", "PICT"},
      {palette_menu_item(image_hose_heading_x, 9, 2), ".NZL", "Scattered Leaves", "FLOT"},
      {palette_menu_item(papers_heading_x, 4), ".PAP", "Basic Paper", "QJPG"},
      {palette_menu_item(objects_heading_x, 6), ".POR", "Stepping Stones", "FLOT"},
      {palette_menu_item(colour_heading_x, 9), ".GRD", "Current Colours", "QJRA"},
      {palette_menu_item(patterns_heading_x, 8), ".PTL", "Ripple Tiles", "FLOT"},
      {"key cmd+shift+l\nidle\n", ".LIT", "Window Light", "LITE"},  // from a document window
  };
  std::string movers;
  for (const mover_case& kind : kinds)
    movers += kind.open + copy_first_item_to_new_library(path("moved")) + shot("mover" + kind.extension) + mover_done;
  // A crimson stroke on a new image; a set of three colours made from it; the whole image defined
  // as the pattern "Crimson Wave"; Make Pattern's random pattern in a new image.
  const std::string stroke = "drag front 20 40 300 120 steps 20\nidle\n";
  const std::string colour_set = palette_menu_item(colour_heading_x, 12) + "type \"3\"\nkey return\nidle\n"
                                 "expect-window \"Colour Set\"\n" + shot("set");
  const std::string patterns = "menu \"Edit\" \"Select All\"\nidle\n" +
                               palette_menu_item(patterns_heading_x, 1) + "type \"Crimson Wave\"\nkey return\nidle\n" +
                               shot("defined") + palette_menu_item(patterns_heading_x, 3) + "key return\nidle\n" +
                               "save-pixels front " + path("random.ppm") + "\n";
  // Quitting asks to save the changed set (Save, then its name), then the two images (Don't Save).
  const std::string quit = "quit\nidle\nkey return\nidle\ntype \"" + path("crimson.pcs") + "\"\nkey return\nidle\n"
                           "click 384 436\nidle\nclick 384 436\nidle\n";
  ASSERT_EQ(run(arranged_palettes + new_default_image + crimson_from_the_ring + movers + stroke + colour_set + patterns + quit,
                "--screen 1024x768"),
            0)
      << errors();

  for (const mover_case& kind : kinds) {
    const std::string library = read_file(home_ / ("moved" + kind.extension));
    EXPECT_NE(library.find(kind.first_item), std::string::npos) << kind.extension << ": the item was not copied";
    EXPECT_NE(library.find(kind.tag), std::string::npos) << kind.extension;
  }
  EXPECT_NE(read_file(home_ / patterns_name).find("Crimson Wave"), std::string::npos) << "the pattern was not defined";

  // The random pattern: 512 pixels square, many greys, and it tiles: its first and last columns
  // meet as smoothly as two neighbouring columns do.
  const std::string random = read_file(home_ / "random.ppm");
  ASSERT_EQ(random.compare(0, 11, "P6\n512 512\n"), 0);
  const std::string pixels = ppm_pixels(random);
  std::set<uint8_t> greys(pixels.begin(), pixels.end());
  EXPECT_GT(greys.size(), 64u);
  const auto column_step = [&](int a, int b) {
    double sum = 0;
    for (int y = 0; y < 512; ++y) sum += std::abs(int(uint8_t(pixels[size_t(y * 512 + a) * 3])) - int(uint8_t(pixels[size_t(y * 512 + b) * 3])));
    return sum / 512;
  };
  EXPECT_LT(column_step(511, 0), 3 * column_step(0, 1) + 2) << "the random pattern does not tile";

  // The set from the image: black is not in it; white, the crimson and a blend of the two are.
  const std::string set = read_file(home_ / "crimson.pcs");
  EXPECT_NE(set.find("COLS 3\n"), std::string::npos) << set;
  EXPECT_NE(set.find("R: 255, G:255, B:255"), std::string::npos) << set;
  EXPECT_EQ(set.find("R: 000, G:000, B:000"), std::string::npos) << set;
  bool crimson = false;
  for (size_t at = set.find("R: "); at != std::string::npos; at = set.find("R: ", at + 1)) {
    int red = 0, green = 0, blue = 0;
    if (std::sscanf(set.c_str() + at, "R: %d, G:%d, B:%d", &red, &green, &blue) == 3)
      crimson = crimson || (red > 180 && green < 80 && blue > 90);
  }
  EXPECT_TRUE(crimson) << set;

  // The art materials palette dragged by its title bar to the left and the tool palette hidden:
  // the next start shows them so.
  ASSERT_EQ(run(shot("first_start") + "drag palette:3 100 -6 -400 194 steps 10\nidle\nmenu \"Window\" \"Tools\"\nidle\n" +
                    shot("left") + "quit\n",
                "--screen 1024x768"),
            0)
      << errors();
  ASSERT_EQ(run(shot("restarted") + "quit\n", "--screen 1024x768"), 0) << errors();
  const screen_shot first_start = read("first_start"), left = read("left"), restarted = read("restarted");
  ASSERT_FALSE(left.pixels.empty());
  EXPECT_NE(first_start.pixels, left.pixels) << "the palettes did not move";
  EXPECT_EQ(restarted.pixels, left.pixels) << "the restart did not keep the palette layout";
}

}  // namespace
