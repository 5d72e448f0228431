// Models on screen: a model file named on the command line opens in its model window, a stroke
// painted on a new sphere lands in its texture and in the view, until it is undone, and the
// sphere's lights and camera are set from the lighting sets, the lighting page and the 3D view
// panel.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/sphere_scripts.h"
#include "tests/e2e/model_files.h"

namespace {

using namespace e2e;

class ModelWindowScript : public ProgramFolderTest {};

TEST_F(ModelWindowScript, AModelFileOnTheCommandLineShowsInItsModelWindow) {
  test_model model;
  model.camera = camera_above_the_cube();
  write_model_file(home_ / "cube.vdu", model);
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

// On a 1024 x 768 screen: the lighting page's preview sphere with its markers, the percentage
// of the second intensity slider beside it, the first row of the lighting sets' list, and
// a square well inside the sphere in the model view.
constexpr screen_rect lighting_preview = {74, 210, 181, 317}, second_intensity_value = {257, 298, 290, 315},
                      lighting_sets_first_row = {316, 310, 480, 324}, inside_sphere = {320, 110, 380, 170};

// The black pixels of the square inside the sphere: none on the shaded sphere, most between the
// lines of a wireframe.
int black_inside_sphere(const screen_shot& shot) {
  int black = 0;
  for (int y = inside_sphere.top; y < inside_sphere.bottom; ++y)
    for (int x = inside_sphere.left; x < inside_sphere.right; ++x) black += shot.row(y, x, x + 1) == std::string(3, '\0');
  return black;
}

// The lights saved as "Warm"; on the lighting page a marker dragged (the model shaded anew only
// at the release), a click beside it adding a light and the intensity slider moved (the one
// beside the sphere follows); "Warm" chosen in Lighting Sets... and
// loaded with Return, giving back the first lights; then the 3D preferences' drag mode set to
// 3 (the smooth wireframe) and a camera slider turned: a wireframe while the thumb moves, the shaded sphere after.
TEST_F(ModelWindowScript, LightingSetsTheLightingPageAndTheCameraSliders) {
  const auto shot = [&](const char* name) { return "shot " + path(std::string(name) + ".ppm") + "\n"; };
  const std::string save = "menu \"Window\" \"Lighting\" \"Save Lighting Set...\"\nidle\ntype \"Warm\"\nkey return\nidle\n";
  const std::string page = "key i\nidle\n" + shot("page") + "down 127 263\nmove 135 255\nmove 150 240\n" + shot("drag") +
                           "up 150 240\nidle\n" + shot("moved") + "click 100 290\nidle\n" + shot("added") +
                           "down 184 335\nmove 170 335\nmove 160 335\nup 160 335\nidle\n" + shot("dimmer");
  const std::string sets = "menu \"Window\" \"Lighting\" \"Lighting Sets...\"\nclick 400 320\nidle\n" + shot("sets") +
                           "key return\nidle\n" + shot("loaded");
  const std::string camera = "menu \"Edit\" \"Preferences\" \"3D Models...\"\ndown 603 294\nmove 603 310\nup 603 310\n"
                             "key return\nidle\nkey o\nidle\n" + shot("still") + "down 190 418\nmove 200 418\nmove 215 418\n" +
                             shot("turning") + "up 215 418\nidle\n" + shot("turned");
  ASSERT_EQ(run(new_sphere() + save + page + sets + camera + quit_without_saving, "--screen 1024x768"), 0) << errors();
  const auto read = [&](const char* name) { return read_shot(path(std::string(name) + ".ppm"), 1024, 768); };
  const screen_shot before = read("page"), drag = read("drag"), moved = read("moved"), added = read("added"),
                    dimmer = read("dimmer"),
                    listed = read("sets"), loaded = read("loaded"), still = read("still"), turning = read("turning"),
                    turned = read("turned");
  ASSERT_FALSE(turned.pixels.empty());
  std::ifstream preferences(path(preferences_name), std::ios::binary);
  const std::string stored{std::istreambuf_iterator<char>(preferences), {}};
  EXPECT_NE(stored.find("\x04Warm"), std::string::npos) << "the set is not in the preferences file";
  EXPECT_TRUE(area(before, lighting_preview) != area(drag, lighting_preview)) << "the preview does not follow the drag";
  EXPECT_TRUE(area(before, model_view) == area(drag, model_view)) << "the model was shaded before the release";
  EXPECT_TRUE(area(drag, model_view) != area(moved, model_view)) << "the release did not shade the model anew";
  EXPECT_TRUE(area(moved, lighting_preview) != area(added, lighting_preview)) << "the click beside the marker added no light";
  EXPECT_TRUE(area(moved, model_view) != area(added, model_view));
  EXPECT_TRUE(area(added, second_intensity_value) != area(dimmer, second_intensity_value))
      << "the second intensity slider's percentage did not follow";
  EXPECT_TRUE(area(added, model_view) != area(dimmer, model_view));
  EXPECT_TRUE(area(added, lighting_sets_first_row) != area(listed, lighting_sets_first_row)) << "no set listed";
  EXPECT_TRUE(area(before, model_view) == area(loaded, model_view)) << "\"Warm\" did not bring the first lights back";
  EXPECT_TRUE(area(before, lighting_preview) == area(loaded, lighting_preview));
  EXPECT_EQ(black_inside_sphere(still), 0);
  EXPECT_GT(black_inside_sphere(turning), 60 * 60 / 2) << "no wireframe while the camera turns";
  EXPECT_EQ(black_inside_sphere(turned), 0) << "the turned sphere is not shaded";
  EXPECT_TRUE(area(still, model_view) != area(turned, model_view));
}

}  // namespace
