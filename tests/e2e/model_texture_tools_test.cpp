// The texture tools on a painted sphere: the point information of a pixel of the sphere and of the
// background (dialog 613), the layer-item tool dragging the floated texture across the model and
// Undo taking the move back, and the fill and the text set on the texture from the model.
#include <string>

#include "tests/e2e/sphere_scripts.h"

namespace {

using namespace e2e;

class ModelTextureToolsScript : public ProgramFolderTest {
 protected:
  std::string shot(const std::string& name) const { return "shot " + path(name + ".ppm") + "\n"; }
  screen_shot read(const std::string& name) const { return read_shot(path(name + ".ppm"), 1024, 768); }
};

// The part of the model's view that no palette covers (the Controls palette changes with the
// tool).
constexpr screen_rect open_view = {296, 42, 450, 240};

TEST_F(ModelTextureToolsScript, CommandShiftWithTheObjectToolTellsWhatTheSphereAndTheBackgroundShow) {
  const std::string info = "key o\nclick \"Untitled-1\" cmd+shift 100 100\nidle\n" + shot("object") +
                           "click \"Untitled-1\" 3 3\nidle\n" + shot("background") + "key return\nidle\n" + shot("closed");
  ASSERT_EQ(run(new_sphere_with_texture() + stroke_across_sphere() + shot("before") + info + quit_without_saving,
                "--screen 1024x768"),
            0)
      << errors();
  const screen_shot before = read("before"), object = read("object"), background = read("background"), closed = read("closed");
  ASSERT_FALSE(before.pixels.empty());
  EXPECT_TRUE(area(before, point_info_box) != area(object, point_info_box)) << "the dialog did not open";
  EXPECT_TRUE(area(object, point_info_box) != area(background, point_info_box)) << "the click did not refill the dialog";
  EXPECT_TRUE(area(before, open_view) == area(closed, open_view)) << "the dialog changed the model";
  EXPECT_TRUE(area(background, point_info_box) != area(closed, point_info_box)) << "Return did not close the dialog";
}

TEST_F(ModelTextureToolsScript, TheFloatedTextureFollowsADragOnTheModelUntilUndo) {
  const std::string drag = "menu \"Edit\" \"Select All\"\nidle\nkey f\n"
                           "drag \"Untitled-1\" 100 80 130 110 steps 6\nidle\nwait 10\n" + shot("moved") +
                           "key cmd+z\nidle\nwait 10\n" + shot("undone");
  ASSERT_EQ(run(new_sphere_with_texture() + stroke_across_sphere() + "idle\nwait 10\n" + shot("before") + drag +
                    quit_without_saving,
                "--screen 1024x768"),
            0)
      << errors();
  const screen_shot before = read("before"), moved = read("moved"), undone = read("undone");
  ASSERT_FALSE(before.pixels.empty());
  EXPECT_TRUE(area(before, open_view) != area(moved, open_view)) << "the view does not show the move";
  EXPECT_TRUE(area(before, texture_view) != area(moved, texture_view)) << "the texture did not move";
  EXPECT_TRUE(area(before, open_view) == area(undone, open_view)) << "Undo did not take the move back";
}

// A fill from the model floods the texture's white with the stroke's colour picked from the
// model; after Undo, text typed at a click on the model lands on the texture.
TEST_F(ModelTextureToolsScript, AFillAndTextFromTheModelLandOnTheTexture) {
  const std::string fill = "key d\nclick \"Untitled-1\" 100 108\nidle\nkey c\nclick \"Untitled-1\" 100 50\nidle\nwait 10\n" +
                           shot("filled") + "key cmd+z\nidle\nwait 10\n" + shot("unfilled");
  const std::string text = "key t\nclick \"Untitled-1\" 60 150\nidle\ntype \"Hi\"\nidle\nwait 10\n" + shot("text");
  ASSERT_EQ(run(new_sphere_with_texture() + stroke_across_sphere() + "idle\nwait 10\n" + shot("before") + fill + text +
                    quit_without_saving,
                "--screen 1024x768"),
            0)
      << errors();
  const screen_shot before = read("before"), filled = read("filled"), unfilled = read("unfilled"), typed = read("text");
  ASSERT_FALSE(before.pixels.empty());
  EXPECT_TRUE(area(before, texture_view) != area(filled, texture_view)) << "the fill left the texture as it was";
  EXPECT_TRUE(area(before, open_view) != area(filled, open_view)) << "the view does not show the fill";
  EXPECT_TRUE(area(before, open_view) == area(unfilled, open_view)) << "Undo did not take the fill back";
  EXPECT_TRUE(area(unfilled, open_view) != area(typed, open_view)) << "the text did not reach the texture";
}

}  // namespace
