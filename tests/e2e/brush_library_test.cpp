// The brush library end to end: the brush drawer's front row shows the default library's
// brushes and chooses one; the choice and a variant saved from the palette's Variants menu are
// there again after a restart.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class BrushLibraryRoad : public ProgramFolderTest {
 protected:
  // The brush palette, arranged where nothing covers it; its front row's buttons are 36 pixels
  // apart from (28, 50).
  static std::string arranged() { return "menu \"Window\" \"Arrange Palettes\"\nidle\n"; }
  static std::string front_button(int position) {
    return "click palette:2 " + std::to_string(28 + 36 * position) + " 50\nidle\n";
  }
  // Brushes > Variants > item n of the palette's own menu bar: the submenu opens to the left of
  // the arranged palette, its items 16 pixels apart level with Variants downwards.
  static std::string variants_item(int item) {
    const std::string y = std::to_string(57 + 16 * (item - 1));
    return "down palette:2 30 10\nmove palette:2 30 30\nmove palette:2 30 57\nmove palette:2 -40 57\n"
           "move palette:2 -40 " + y + "\nup palette:2 -40 " + y + "\nidle\n";
  }
  // A screen shot; its Variants pop-up (pop-up 2) lies at (441, 144)-(625, 162) on the screen
  // once the palettes are arranged.
  std::string shot(const std::string& name) const { return "shot " + path(name) + "\n"; }
  std::string variants_popup(const std::string& name) const {
    return read_shot(home_ / name, 640, 480).area(441, 144, 625, 162);
  }
};

TEST_F(BrushLibraryRoad, TheFrontRowChoosesABrushAndTheChoiceOutlivesARestart) {
  ASSERT_EQ(run(arranged() + "expect-window \"Brushes:Pens\"\n" + front_button(1) + "expect-window \"Brushes:Pencils\"\n" +
                shot("front_row.ppm") + front_button(3) + "expect-window \"Brushes:Oils\"\n" +
                front_button(1) + "expect-window \"Brushes:Pencils\"\nquit\n"),
            0)
      << errors();
  ASSERT_EQ(run("expect-window \"Brushes:Pencils\"\nquit\n"), 0) << errors();
}

// The drawer button opens the drawer with every brush of the library, four a row in library
// order: the fifth, Airbrushes, starts the second row.
TEST_F(BrushLibraryRoad, TheOpenDrawerShowsEveryBrushAndChoosesOne) {
  ASSERT_EQ(run(arranged() + "click palette:2 176 50\nidle\n" + shot("drawer.ppm") +
                "click palette:2 28 130\nidle\nexpect-window \"Brushes:Airbrushes\"\nquit\n"),
            0)
      << errors();
}

TEST_F(BrushLibraryRoad, ASavedVariantIsCurrentAfterARestart) {
  ASSERT_EQ(run(arranged() + front_button(1) + "expect-window \"Brushes:Pencils\"\n" + shot("before.ppm") +
                variants_item(5) + "type \"Soft Lead\"\nkey return\nidle\n" + shot("saved.ppm") + "quit\n"),
            0)
      << errors();
  ASSERT_EQ(run("expect-window \"Brushes:Pencils\"\n" + arranged() + shot("restarted.ppm") + "quit\n"), 0) << errors();
  const std::string before = variants_popup("before.ppm"), saved = variants_popup("saved.ppm");
  ASSERT_FALSE(saved.empty());
  EXPECT_NE(before, saved) << "the pop-up does not name the saved variant";
  EXPECT_EQ(variants_popup("restarted.ppm"), saved);
  EXPECT_NE(read_file(home_ / brushes_name).find("Soft Lead"), std::string::npos);
}

}  // namespace
