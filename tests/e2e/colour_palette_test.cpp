// The art materials palette end to end: a drag on the hue ring and then on the triangle makes
// the chosen colour, which the next stroke paints; the palette's own menu bar shows the colour
// views and opens the paper dialog; its zoom box folds it to its strip of tabs and back, and the
// place and the view it has at quitting are the ones it starts with.
#include <string>

#include "tests/e2e/art_materials_fixture.h"

namespace {

using namespace e2e;

class ColourPalette : public ProgramFolderTest {};

TEST_F(ColourPalette, RingAndTriangleChooseTheColourAStrokePaints) {
  const std::string script = arranged_palettes + new_default_image + crimson_from_the_ring +
                             "drag front 20 50 300 50 steps 20\nidle\n"
                             "save-pixels front " + path("stroke.ppm") + "\n" +
                             palette_menu_item(colour_heading_x, 3) + "expect-window \"Art Materials:RGB Sliders\"\n" +
                             palette_menu_item(colour_heading_x, 2) + "expect-window \"Art Materials:Colour Bar\"\n" +
                             palette_menu_item(colour_heading_x, 1) + "expect-window \"Art Materials:Colour\"\n" +
                             quit_without_saving;
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  // Hue 64 of the ring's left side (a crimson here), most of its saturation, half lightness.
  const ppm_rgb painted = saved_pixel(home_ / "stroke.ppm", 150, 50);
  EXPECT_GT(painted.red, 180);
  EXPECT_LT(painted.green, 80);
  EXPECT_GT(painted.blue, 90);
  EXPECT_LT(painted.blue, painted.red);
}

TEST_F(ColourPalette, ThePapersMenuOfThePaletteOpensMakePaper) {
  // Make Paper's dialog comes up over the palettes; its Cancel button is the Escape key's.
  const std::string script = arranged_palettes + palette_menu_item(papers_heading_x, 2) +
                             "shot " + path("dialog.ppm") + "\nkey escape\nidle\n"
                             "expect-window \"Art Materials:Colour\"\nquit\n";
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const screen_shot shot = read_shot(home_ / "dialog.ppm", 1024, 768);
  ASSERT_FALSE(shot.pixels.empty());
  // The dialog's white face lies left of the middle of the screen, over the patterned desktop.
  EXPECT_EQ(shot.row(450, 300, 360), std::string(180, '\xff'));
}

// The tabs under the menu bar: the papers tab shows the papers page, the colour tab the colours.
TEST_F(ColourPalette, ThePapersTabShowsThePapersPage) {
  const std::string script = arranged_palettes +
                             "click palette:3 54 38\nidle\nexpect-window \"Art Materials:Papers\"\n"
                             "click palette:3 22 38\nidle\nexpect-window \"Art Materials:Colour\"\nquit\n";
  EXPECT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
}

TEST_F(ColourPalette, TheZoomBoxFoldsThePaletteAndTheStartKeepsItsPlace) {
  // The zoom box is at the right of the title bar, above the content.
  const std::string fold = "click palette:3 193 -5\nidle\nwait 120\n";
  ASSERT_EQ(run(arranged_palettes + fold + "expect-window \"Art Materials\"\n" + fold +
                    "expect-window \"Art Materials:Colour\"\n" + fold + "quit\n",
                "--headless --screen 1024x768"),
            0)
      << errors();
  // Folded at quitting, folded at the next start.
  EXPECT_EQ(run("expect-window \"Art Materials\"\nquit\n", "--headless --screen 1024x768"), 0) << errors();
}

}  // namespace
