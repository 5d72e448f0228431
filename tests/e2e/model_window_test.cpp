// Models on screen: a model file named on the command line opens in its model window, and a
// stroke painted on a new sphere lands in its texture and in the view, until it is undone.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/sphere_scripts.h"
#include "tests/scene3d/model_file_writer.h"

namespace {

using namespace e2e;

class ModelWindowScript : public ProgramFolderTest {};

// The unit cube seen from above its middle along -z, 200 x 160 pixels over 4 units.
camera_record camera_above_the_cube() {
  camera_record c{};
  c.eye = {0.5f, 0.5f, 5.0f};
  c.up = {0, 1, 0};
  c.view_dir = {0, 0, -1};
  c.right = {-1, 0, 0};
  c.true_up = {0, 1, 0};
  c.centre_x = 100;
  c.centre_y = 80;
  c.pixels_per_unit = 50;
  c.eye_distance = 4.5f;
  c.row_step = {0, -0.02f, 0};
  c.column_step = {-0.02f, 0, 0};
  c.pixel_origin = {2.5f, 2.1f, 5.0f};
  c.pick_epsilon = 0.0002f;
  return c;
}

TEST_F(ModelWindowScript, AModelFileOnTheCommandLineShowsInItsModelWindow) {
  test_model model;
  model.camera = camera_above_the_cube();
  const std::vector<uint8_t> bytes = model_file_bytes(model);
  std::ofstream(path("cube.vdu"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_EQ(run("idle\nexpect-window \"cube.vdu\"\nshot " + path("model.ppm") + "\nquit\n",
                "--screen 800x600 " + path("cube.vdu")),
            0)
      << errors();
  // The cube is drawn over the model's background colour (0x336699) in the window.
  const screen_shot shot = read_shot(path("model.ppm"), 800, 600);
  ASSERT_FALSE(shot.pixels.empty());
  const int width = shot.width, height = shot.height;
  const auto background = [&](int x, int y) { return shot.row(y, x, x + 1) == "\x33\x66\x99"; };
  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (background(x, y)) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  ASSERT_GE(right, 0) << "no model window content";
  EXPECT_EQ(right - left + 1, 200);
  EXPECT_EQ(bottom - top + 1, 160);
  int cube = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) cube += !background(x, y);
  EXPECT_GT(cube, 1000);
}

TEST_F(ModelWindowScript, AStrokeOnTheSpherePaintsItsTextureAndUndoTakesItAway) {
  const std::string shots = "shot " + path("before.ppm") + "\n" + stroke_across_sphere() + "shot " + path("after.ppm") +
                            "\nkey cmd+z\nwait 60\nshot " + path("undone.ppm") + "\n";
  ASSERT_EQ(run(new_sphere_with_texture() + shots + quit_without_saving, "--screen 1024x768"), 0) << errors();
  const screen_shot before = read_shot(path("before.ppm"), 1024, 768), after = read_shot(path("after.ppm"), 1024, 768),
                    undone = read_shot(path("undone.ppm"), 1024, 768);
  ASSERT_FALSE(before.pixels.empty());
  EXPECT_NE(area(before, texture_view), area(after, texture_view)) << "the stroke left no paint on the texture";
  EXPECT_NE(area(before, model_view), area(after, model_view)) << "the model view does not show the stroke";
  EXPECT_EQ(area(before, model_view), area(undone, model_view));
}

// File > Close of the texture's document asks with alert 600 and takes the texture off the
// sphere before the image goes: painting on the model afterwards finds no texture to paint.
TEST_F(ModelWindowScript, ClosingTheTextureDocumentTakesTheTextureOffTheModel) {
  const std::string close_texture = "click \"Colour:Untitled-2 @ 100%\" 50 50\nidle\nmenu \"File\" \"Close\"\nidle\n"
                                    "shot " + path("asked.ppm") + "\nkey return\nidle\nclick 384 436\nidle\n";  // Don't Save
  const std::string paint = "shot " + path("closed.ppm") + "\nkey b\nclick \"Untitled-1\" 100 100\nidle\n"
                            "drag \"Untitled-1\" 40 100 160 100 steps 8\nidle\nkey escape\nidle\n"
                            "shot " + path("painted.ppm") + "\n";
  ASSERT_EQ(run(new_sphere_with_texture() + close_texture + paint + "quit\n", "--screen 1024x768"), 0)
      << errors();
  EXPECT_TRUE(read_shot(path("asked.ppm"), 1024, 768).alert_shown()) << "alert 600 did not ask";
  const screen_shot closed = read_shot(path("closed.ppm"), 1024, 768), painted = read_shot(path("painted.ppm"), 1024, 768);
  ASSERT_FALSE(closed.pixels.empty());
  EXPECT_FALSE(closed.alert_shown());
  EXPECT_TRUE(area(closed, model_view) == area(painted, model_view)) << "the model was painted through a closed texture";
}

}  // namespace
