// JPEG, GIF and PICT files as a user opens them: a JPEG from the open dialog (its size shown
// beside the pane), a GIF and a PICT dropped on the window, each with ImageMagick's pixels; the
// open dialog's Browse button shows the folder as a grid, a double-click opens a cell's file, and
// Escape goes back to the open dialog.
#include <cstdlib>

#include "tests/e2e/pnm_image.h"

namespace {

using namespace e2e;

class OpenJpegGifPict : public ProgramFolderTest {
 protected:
  // Four image files of one picture, made by ImageMagick, and its pixels as each reads back.
  void make_files() {
    const std::string source = path("source.png");
    ASSERT_EQ(std::system(("convert -size 200x150 -seed 3 plasma:fractal -depth 8 '" + source + "' && convert '" + source +
                           "' -quality 95 '" + path("a.jpg") + "' && convert '" + source + "' -colors 64 '" + path("b.gif") +
                           "' && convert '" + source + "' '" + path("c.bmp") + "' && convert '" + source + "' PICT:'" +
                           path("d.pct") + "' && rm '" + source + "'")
                              .c_str()),
              0);
    for (const char* name : {"a.jpg", "b.gif", "d.pct"})
      ASSERT_EQ(std::system(("convert '" + path(name) + "' -depth 8 '" + path(std::string(name) + ".expected.ppm") + "'").c_str()), 0);
  }
  int difference(const std::string& a, const std::string& b) const { return largest_difference(read_pnm(home_ / a), read_pnm(home_ / b)); }
  static constexpr char open_image_dialog[] = "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\nkey down\nidle\n";
};

TEST_F(OpenJpegGifPict, AJpegOpensFromTheDialogAndAGifAndAPictDropped) {
  make_files();
  const fs::path saved_folder = fs::current_path();
  fs::current_path(home_);
  const int status =
      run(std::string(open_image_dialog) + "shot " + path("dialog.ppm") + "\nkey return\nidle\nexpect-window \"a.jpg @ 100%\"\n" +
          "save-pixels \"a.jpg @ 100%\" " + path("a.jpg.ppm") + "\ndrop \"" + path("b.gif") + "\"\nidle\nexpect-window \"b.gif @ 100%\"\n" +
          "save-pixels \"b.gif @ 100%\" " + path("b.gif.ppm") + "\ndrop \"" + path("d.pct") +
          "\"\nidle\nexpect-window \"d.pct @ 100%\"\nsave-pixels \"d.pct @ 100%\" " + path("d.pct.ppm") +
          "\nquit\nidle\nkey return\nidle\nkey return\nidle\nkey return\nidle\n");
  fs::current_path(saved_folder);
  ASSERT_EQ(status, 0) << errors();
  // The size line beside the preview pane holds text ("150 high, 200 wide").
  const screen_shot dialog = read_shot(home_ / "dialog.ppm", 640, 480);
  ASSERT_FALSE(dialog.pixels.empty());
  bool text = false;
  for (int y = 250; y < 262; ++y)
    for (int x = 422; x < 540; ++x) text = text || !dialog.white(x, y);
  EXPECT_TRUE(text);
  EXPECT_LE(difference("a.jpg.ppm", "a.jpg.expected.ppm"), 2);
  EXPECT_EQ(difference("b.gif.ppm", "b.gif.expected.ppm"), 0);
  EXPECT_EQ(difference("d.pct.ppm", "d.pct.expected.ppm"), 0);
}

TEST_F(OpenJpegGifPict, BrowseShowsTheFolderAsAGridAndADoubleClickOpensACell) {
  make_files();
  const fs::path saved_folder = fs::current_path();
  fs::current_path(home_);
  // The grid lists a.jpg, b.gif, c.bmp, d.pct in its first row; b.gif is the second cell.
  const std::string browse = std::string(open_image_dialog) + "click \"Open Image\" 320 110\nidle\nwait 5\nidle\n";
  const int status = run(browse + "shot " + path("grid.ppm") + "\nclick \"Browse Images\" 188 71\nclick \"Browse Images\" 188 71\n" +
                         "idle\nexpect-window \"b.gif @ 100%\"\n" + browse + "key escape\nidle\nshot " + path("back.ppm") +
                         "\nkey escape\nidle\nquit\nidle\nkey return\nidle\n");
  fs::current_path(saved_folder);
  ASSERT_EQ(status, 0) << errors();
  // Four grey cells across the first row of the grid, the rest of the grid white.
  const screen_shot grid = read_shot(home_ / "grid.ppm", 640, 480);
  ASSERT_FALSE(grid.pixels.empty());
  for (int cell = 0; cell < 4; ++cell) EXPECT_EQ(grid.row(110, 70 + cell * 127, 71 + cell * 127), "\xc0\xc0\xc0") << cell;
  EXPECT_TRUE(grid.white(300, 330));
  // Escape leaves the grid for the open dialog, whose Browse button is there again.
  const screen_shot back = read_shot(home_ / "back.ppm", 640, 480);
  ASSERT_FALSE(back.pixels.empty());
  EXPECT_NE(back.area(330, 180, 420, 220), grid.area(330, 180, 420, 220));
}

}  // namespace
