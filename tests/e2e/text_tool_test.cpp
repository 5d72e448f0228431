// The text tool as a user reaches it: t shows its page, the font pop-up's last item opens the
// font list, a click places the pen and typed glyphs become floaters in the primary colour with
// the hole of O open; Backspace, Return and Undo take glyphs away.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class TextTool : public ProgramFolderTest {};

// Whether any pixel of the area is dark.
bool any_dark_pixel(const screen_shot& shot, int left, int top, int right, int bottom) {
  const std::string rgb = shot.area(left, top, right, bottom);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    if (uint8_t(rgb[i]) < 100 && uint8_t(rgb[i + 1]) < 100 && uint8_t(rgb[i + 2]) < 100) return true;
  return false;
}

TEST_F(TextTool, TypedGlyphsAreFloatersAndUndoTakesTheLastAway) {
  const std::string script =
      "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
      "key t\nidle\nexpect-window \"Controls:Text\"\n"
      // The pop-up's seventh item opens the font list; its ninth row is Chicago.
      "down palette:5 60 33\nmove palette:5 60 131\nup palette:5 60 131\n"
      "expect-window \"Fonts\"\nclick \"Fonts\" 60 170\nkey return\nidle\n"
      "click front 40 120\nidle\ntype \"Ob i\"\nidle\nkey backspace\nidle\nkey return\nidle\ntype \"x\"\nidle\n"
      "shot " + path("typed.ppm") + "\n"
      "menu \"Edit\" \"Undo Text\"\nidle\n"
      "shot " + path("undone.ppm") + "\n"
      "quit\nidle\nclick 384 436\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const screen_shot typed = read_shot(home_ / "typed.ppm", 1024, 768);
  const screen_shot undone = read_shot(home_ / "undone.ppm", 1024, 768);
  ASSERT_FALSE(typed.pixels.empty());
  ASSERT_FALSE(undone.pixels.empty());
  // O's ring is black, its hole white.
  EXPECT_TRUE(any_dark_pixel(typed, 42, 108, 45, 112));
  EXPECT_FALSE(any_dark_pixel(typed, 48, 108, 52, 112));
  // The i was taken away by Backspace; the x stands on the second line until Undo.
  EXPECT_FALSE(any_dark_pixel(typed, 82, 100, 86, 118));
  EXPECT_TRUE(any_dark_pixel(typed, 43, 134, 52, 143));
  EXPECT_FALSE(any_dark_pixel(undone, 43, 134, 52, 143));
  EXPECT_TRUE(any_dark_pixel(undone, 42, 108, 45, 112));
}

}  // namespace
