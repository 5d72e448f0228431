// The object list on the adjuster's page of the tool options palette, as a user works it: three
// bands of paint floated, two of them picked in the list (a click, a Shift-click) and grouped with
// the page's Group button; the eye hides a floater and shows it again; the group opened (its row
// picked turns the palette to the group's page, with the same list), its lower member dragged up
// out of it to the top (back on the adjuster's page); a double click on that row opens the item's
// settings, where it is renamed; Select All and digit 5 halve every opacity and Undo brings them
// back.
#include <string>

#include "tests/e2e/object_list_rows.h"
#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class ObjectList : public ProgramFolderTest {
 protected:
  std::string pixels(const char* name) const { return read_file(home_ / name); }
};

TEST_F(ObjectList, SelectHideRestackRenameAndOpacity) {
  const std::string script =
      "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
      // Upright strokes, so that each floated band holds paint wherever its marquee ends.
      "key b\n"
      "drag front 100 20 100 330 steps 20\nidle\ndrag front 200 20 200 330 steps 20\nidle\n"
      "drag front 300 20 300 330 steps 20\nidle\n"
      "key r\ndrag front 20 10 380 110 steps 10\nwait 10\nidle\nkey cmd+f\nidle\n"
      "key r\ndrag front 20 120 380 210 steps 10\nwait 10\nidle\nkey cmd+f\nidle\n"
      "key r\ndrag front 20 220 380 310 steps 10\nwait 10\nidle\nkey cmd+f\nidle\n"
      "key f\nidle\nexpect-window \"Controls:Adjuster\"\n"
      "save-pixels front " + path("three.ppm") + "\n"
      // The middle and the lowest band grouped from the list.
      "click palette:5 " + object_row(1, object_name) + "\nidle\n"
      "click palette:5 shift " + object_row(2, object_name) + "\nidle\n"
      "click palette:5 30 234\nidle\n"
      "shot " + path("grouped.ppm") + "\n"
      // The top band hidden and shown.
      "click palette:5 " + object_row(0, object_eye) + "\nidle\n"
      "save-pixels front " + path("hidden.ppm") + "\n"
      "click palette:5 " + object_row(0, object_eye) + "\nidle\n"
      "save-pixels front " + path("shown.ppm") + "\n"
      // The group opened; its lowest member dragged up to the top row.
      "click palette:5 " + object_row(1, object_open_box) + "\nidle\n"
      "expect-window \"Controls:Group\"\n"
      "shot " + path("opened.ppm") + "\n"
      "drag palette:5 " + object_row(3, object_name) + " " + object_row(0, object_name) + " steps 6\nidle\n"
      "expect-window \"Controls:Adjuster\"\n"
      "shot " + path("restacked.ppm") + "\n"
      // Renamed in its settings.
      "click palette:5 " + object_row(0, object_name) + "\nclick palette:5 " + object_row(0, object_name) + "\n"
      "expect-window \"Layer Item\"\nshot " + path("settings.ppm") + "\n"
      "type \"Low band\"\nkey return\nidle\n"
      "shot " + path("renamed.ppm") + "\n"
      // Every item selected with the adjuster's Select All, then digit 5.
      "menu 187 10\nidle\n"
      "save-pixels front " + path("before_opacity.ppm") + "\n"
      "key 5\nidle\n"
      "save-pixels front " + path("half.ppm") + "\n"
      "key cmd+z\nidle\n"
      "save-pixels front " + path("undone.ppm") + "\n"
      "shot " + path("end.ppm") + "\n"
      "quit\nidle\nclick 384 436\nidle\n";  // Don't Save
  ASSERT_EQ(run(script, "--headless --screen 1024x768"), 0) << errors();
  const std::string three = pixels("three.ppm");
  ASSERT_FALSE(three.empty());
  EXPECT_TRUE(pixels("hidden.ppm") != three) << "the eye did not hide the top band";
  EXPECT_TRUE(pixels("shown.ppm") == three) << "the eye did not show the band again";
  EXPECT_TRUE(pixels("half.ppm") != pixels("before_opacity.ppm")) << "digit 5 changed no opacity";
  EXPECT_TRUE(pixels("undone.ppm") == pixels("before_opacity.ppm")) << "Undo did not bring the opacity back";
  // The list's rows before and after the drag and the rename differ.
  const screen_shot opened = read_shot(home_ / "opened.ppm", 1024, 768);
  const screen_shot restacked = read_shot(home_ / "restacked.ppm", 1024, 768);
  const screen_shot renamed = read_shot(home_ / "renamed.ppm", 1024, 768);
  EXPECT_TRUE(opened.pixels != restacked.pixels) << "the drag changed no row";
  EXPECT_TRUE(restacked.pixels != renamed.pixels) << "the new name is not shown";
}

}  // namespace
