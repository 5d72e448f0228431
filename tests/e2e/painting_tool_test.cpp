// The painting tool end to end: a new image, a drag with the painting tool, Undo and Redo, each
// seen on the screen the program draws.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int screen_width = 800, screen_height = 600;

// The screen of a shot: its pixels, 3 bytes each, after the PPM header.
std::string shot_pixels(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string header(15, '\0');
  in.read(header.data(), 15);
  if (header != "P6\n800 600\n255\n") return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Dark pixels of the document's content (inside its frame, below the title bar).
int dark_pixels(const std::string& pixels) {
  int count = 0;
  for (int y = 45; y < 500; ++y)
    for (int x = 8; x < 630; ++x) {
      const size_t at = (size_t(y) * screen_width + size_t(x)) * 3;
      if (uint8_t(pixels[at]) < 64 && uint8_t(pixels[at + 1]) < 64 && uint8_t(pixels[at + 2]) < 64) ++count;
    }
  return count;
}

TEST(PaintingTool, AStrokeShowsGoesWithUndoAndComesBackWithRedo) {
  const fs::path folder = fs::path(TARNWICK_BINARY_DIR) / "e2e" / "PaintingTool";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const auto shot = [&](const char* name) { return (folder / name).string(); };
  std::ofstream(folder / "script.txt") << "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                                          "expect-window \"Untitled-1\"\n"
                                          "key b\n"
                                          "drag front 40 40 200 120 steps 20\n"
                                          "idle\nshot " << shot("painted.ppm") << "\n"
                                          "key cmd+z\nwait 60\nidle\nshot " << shot("undone.ppm") << "\n"
                                          "key cmd+y\nwait 60\nidle\nshot " << shot("redone.ppm") << "\n"
                                          "quit\nidle\n"
                                          "click 272 352\n";  // Don't Save
  const std::string command = std::string(TARNWICK_BINARY_DIR) + "/tarnwick --headless --screen 800x600 --script " +
                              (folder / "script.txt").string() + " 2>" + (folder / "errors.txt").string();
  const int status = std::system(command.c_str());
  std::stringstream errors;
  errors << std::ifstream(folder / "errors.txt").rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << errors.str();

  const std::string painted = shot_pixels(folder / "painted.ppm");
  const std::string undone = shot_pixels(folder / "undone.ppm");
  const std::string redone = shot_pixels(folder / "redone.ppm");
  ASSERT_EQ(painted.size(), size_t(screen_width) * screen_height * 3);
  ASSERT_EQ(undone.size(), painted.size());
  // A line some 180 pixels long and a few wide.
  EXPECT_GT(dark_pixels(painted), 400);
  EXPECT_EQ(dark_pixels(undone), 0);
  EXPECT_TRUE(redone == painted) << "redo shows the stroke as it was painted";
}

}  // namespace
