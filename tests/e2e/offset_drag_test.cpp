// The offset drag as a user meets it: a native image saved with its wrap on (shifted tiles,
// offset 10) opened, then Shift-dragged with the space bar held: the image follows the pointer
// round its edges, the rows that come round the bottom move sideways by the wrap offset, and
// Undo puts it back.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class OffsetDrag : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const std::string tool = std::string(TARNWICK_BINARY_DIR) + "/tools/make_wrap_fixture/make_wrap_fixture";
    ASSERT_EQ(std::system((tool + " '" + home_.string() + "' wrap.rif").c_str()), 0);
  }
};

// The picture bytes of a PPM written by save-pixels, and its width.
struct offset_pixels {
  std::string bytes;
  int width = 0, height = 0;
  std::string at(int x, int y) const { return bytes.substr(size_t(y * width + x) * 3, 3); }
};
offset_pixels read_pixels(const std::string& ppm) {
  offset_pixels p;
  size_t at = 0;
  for (int field = 0; field < 3; ++field) {  // P6, the size, the largest value
    const size_t end = ppm.find('\n', at);
    if (field == 1) std::sscanf(ppm.c_str() + at, "%d %d", &p.width, &p.height);
    at = end + 1;
  }
  p.bytes = ppm.substr(at);
  return p;
}

TEST_F(OffsetDrag, AShiftDragWithTheSpaceBarMovesAWrappedImageRoundItsEdges) {
  const std::string script = "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\ntype \"" +
                             path("wrap.rif") + "\"\nkey return\nidle\nsave-pixels " + path("before.ppm") +
                             "\nhold space\ndrag \"wrap.rif @ 100%\" shift 20 30 50 55 steps 6\nrelease space\n"
                             "wait 2000\nidle\nsave-pixels " + path("after.ppm") +
                             "\nmenu \"Edit\" \"Undo Offset\"\nidle\nsave-pixels " + path("undone.ppm") +
                             "\nquit\nidle\nkey tab\nkey return\nidle\n";
  ASSERT_EQ(run(script, "--screen 1024x768"), 0) << errors();
  const offset_pixels before = read_pixels(read_file(home_ / "before.ppm"));
  const offset_pixels after = read_pixels(read_file(home_ / "after.ppm"));
  ASSERT_EQ(before.width, 160);
  ASSERT_EQ(after.bytes.size(), before.bytes.size());
  const int dx = 30, dy = 25, w = 160, h = 120;
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows that came round the bottom edge moved on by the wrap offset, 10 to the left.
      const int to_y = (y + dy) % h, to_x = ((x + dx - (y + dy >= h ? 10 : 0)) % w + w) % w;
      wrong += after.at(to_x, to_y) != before.at(x, y);
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(read_file(home_ / "undone.ppm"), read_file(home_ / "before.ppm"));
}

// A quick drag: the press, the moves and the release all come before the drag has made its undo
// copy of a 240 x 180 picture. The picture still lands where the pointer was let go.
TEST_F(OffsetDrag, AQuickDragEndsWhereThePointerWasLetGo) {
  ASSERT_EQ(std::system(("convert -size 240x180 -seed 5 plasma:fractal -depth 8 -type TrueColor BMP3:'" +
                         path("quick.bmp") + "'").c_str()),
            0);
  // The Art Materials palette's Patterns menu: Use as Pattern wraps the picture round its edges.
  const std::string script =
      "menu \"Window\" \"Arrange Palettes\"\nidle\ndrop \"" + path("quick.bmp") + "\"\nidle\nsave-pixels " +
      path("quick_before.ppm") + "\ndown palette:3 116 10\nmove palette:3 116 30\nmove palette:3 116 40\n"
      "up palette:3 116 40\nidle\nhold space\ndrag \"quick.bmp @ 100%\" shift 20 30 50 55\nrelease space\n"
      "wait 2000\nidle\nsave-pixels " + path("quick_after.ppm") + "\nquit\nidle\nclick 384 436\nidle\n";
  ASSERT_EQ(run(script, "--screen 1024x768"), 0) << errors();
  const offset_pixels before = read_pixels(read_file(home_ / "quick_before.ppm"));
  const offset_pixels after = read_pixels(read_file(home_ / "quick_after.ppm"));
  ASSERT_EQ(before.width, 240);
  ASSERT_EQ(after.bytes.size(), before.bytes.size());
  int wrong = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 240; ++x) wrong += after.at((x + 30) % 240, (y + 25) % 180) != before.at(x, y);
  EXPECT_EQ(wrong, 0);
}

}  // namespace
