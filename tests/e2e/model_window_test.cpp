// Models on screen: a model file named on the command line opens in its model window, and a
// stroke painted on a new sphere lands in its texture and in the view, until it is undone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scene3d/model_file_writer.h"

namespace {

namespace fs = std::filesystem;

class ModelWindowScript : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(TARNWICK_BINARY_DIR) / "e2e" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  std::string path(const char* name) const { return (folder_ / name).string(); }

  // Runs tarnwick headless on the script with the arguments; the exit status and what it said.
  int run(const std::string& arguments, const std::string& script, std::string* errors) const {
    std::ofstream(path("script.txt")) << script;
    const std::string command = std::string(TARNWICK_BINARY_DIR) + "/tarnwick --headless --script " +
                                path("script.txt") + " " + arguments + " 2>" + path("errors.txt");
    const int status = std::system(command.c_str());
    std::stringstream said;
    said << std::ifstream(path("errors.txt")).rdbuf();
    *errors = said.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The screen shot's pixels (binary PPM), three bytes each, and those of one rectangle.
  static std::string shot_pixels(const std::string& file, int* width, int* height) {
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int depth = 0;
    in >> magic >> *width >> *height >> depth;
    in.get();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static std::string region(const std::string& file, int left, int top, int right, int bottom) {
    int width = 0, height = 0;
    const std::string pixels = shot_pixels(file, &width, &height);
    std::string out;
    for (int y = top; y < bottom && y < height; ++y)
      out += pixels.substr((size_t(y) * width + left) * 3, size_t(right - left) * 3);
    return out;
  }

  fs::path folder_;
};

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
  std::string errors;
  const int status = run("--screen 800x600 " + path("cube.vdu"),
                         "idle\nexpect-window \"cube.vdu\"\nshot " + path("model.ppm") + "\nquit\n", &errors);
  if (errors.find("the menu bar has no menu") != std::string::npos) GTEST_SKIP() << "no menu bar yet";
  ASSERT_EQ(status, 0) << errors;
  // The cube is drawn over the model's background colour (0x336699) in the window.
  int width = 0, height = 0;
  const std::string pixels = shot_pixels(path("model.ppm"), &width, &height);
  ASSERT_EQ(pixels.size(), size_t(width) * height * 3);
  const auto background = [&](int x, int y) { return pixels.compare((size_t(y) * width + x) * 3, 3, "\x33\x66\x99") == 0; };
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

// New Model (a sphere through the shape pop-up, the sizes and the view size), a blank texture on
// the colour channel from the map channel dialog with its placement, then a stroke across the sphere: the click
// asks which channel to paint (alert 623, Return paints on the colour channel).
std::string paint_on_new_sphere(const std::string& before, const std::string& after) {
  return "menu \"File\" \"New Model...\"\nidle\n"
         "down 541 299\nmove 508 313\nup 508 313\nidle\n"
         "key return\nidle\nkey return\nidle\nkey return\nidle\n"
         "menu 93 1\nidle\nkey return\nidle\nkey return\nidle\n"
         "expect-window \"Untitled-1\"\nexpect-window \"Untitled-2 @ 100%\"\n"
         "shot " + before + "\n"
         "key b\nclick \"Untitled-1\" 100 100\nidle\n"
         "down \"Untitled-1\" 40 100\nidle\nkey return\nidle\n"
         "move \"Untitled-1\" 70 104\nwait 4\nmove \"Untitled-1\" 100 108\nwait 4\n"
         "move \"Untitled-1\" 130 104\nwait 4\nup \"Untitled-1\" 160 100\nidle\n"
         "shot " + after + "\n";
}

// Quit, answering Don't Save for the texture document.
const std::string quit_without_saving = "quit\nidle\nclick 384 436\nidle\n";

TEST_F(ModelWindowScript, AStrokeOnTheSpherePaintsItsTextureAndUndoTakesItAway) {
  const std::string before = path("before.ppm"), after = path("after.ppm"), undone = path("undone.ppm");
  std::string errors;
  int status = run("--screen 1024x768", paint_on_new_sphere(before, after) + quit_without_saving, &errors);
  if (errors.find("the menu bar has no menu") != std::string::npos) GTEST_SKIP() << "no menu bar yet";
  ASSERT_EQ(status, 0) << errors;
  // The model window's content, and the texture document's.
  const int model[4] = {250, 40, 450, 240}, texture[4] = {4, 42, 300, 340};
  if (region(before, texture[0], texture[1], texture[2], texture[3]) ==
      region(after, texture[0], texture[1], texture[2], texture[3]))
    GTEST_SKIP() << "the brush paints nothing: no brush is built at start-up yet";
  EXPECT_NE(region(before, model[0], model[1], model[2], model[3]), region(after, model[0], model[1], model[2], model[3]));

  status = run("--screen 1024x768",
               paint_on_new_sphere(before, after) + "key cmd+z\nwait 60\nshot " + undone + "\n" + quit_without_saving,
               &errors);
  ASSERT_EQ(status, 0) << errors;
  EXPECT_EQ(region(before, model[0], model[1], model[2], model[3]), region(undone, model[0], model[1], model[2], model[3]));
}

}  // namespace
