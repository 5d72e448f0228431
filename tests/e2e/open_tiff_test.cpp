// A TIFF file as a user opens it: the open dialog shows its size and kind, it opens in a window
// of its name with libtiff's pixels, Save keeps the TIFF file and offers a native file, and a
// dropped *.tiff opens too.
#include <cstdlib>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class OpenTiff : public ProgramFolderTest {};

TEST_F(OpenTiff, ATiffOpensFromTheDialogAndSavesAsANativeFile) {
  ASSERT_EQ(std::system(("convert -size 300x200 -seed 5 plasma:fractal -depth 8 -type TrueColor -compress lzw '" +
                         path("x.tif") + "' && convert '" + path("x.tif") + "' -depth 8 '" + path("expected.ppm") + "' && tiffcp -c packbits '" +
                         path("x.tif") + "' '" + path("y.tiff") + "'")
                            .c_str()),
            0);
  const std::string tiff = read_file(home_ / "x.tif");
  // The open dialog starts in the current folder: File > Open, an image; the first file of the
  // folder selected; Open; then Save.
  const fs::path saved_folder = fs::current_path();
  fs::current_path(home_);
  const int status = run("menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\nkey down\nidle\nshot " +
                path("dialog.ppm") + "\nkey return\nidle\nexpect-window \"x.tif @ 100%\"\nsave-pixels \"x.tif @ 100%\" " +
                path("pixels.ppm") + "\nkey cmd+s\nidle\nkey return\nidle\ndrop \"" + path("y.tiff") +
                         "\"\nidle\nexpect-window \"y.tiff @ 100%\"\nquit\nidle\nkey return\nidle\nkey return\n");
  fs::current_path(saved_folder);
  ASSERT_EQ(status, 0) << errors();
  EXPECT_EQ(read_file(home_ / "pixels.ppm"), read_file(home_ / "expected.ppm"));
  EXPECT_EQ(read_file(home_ / "x.tif"), tiff);
  EXPECT_EQ(read_file(home_ / "x.RIF").substr(0, 2), "RI") << "a native file";
  // The size and kind lines beside the preview pane hold text: "200 high, 300 wide" and
  // "235 K  TIFF image".
  const screen_shot shot = read_shot(home_ / "dialog.ppm", 640, 480);
  ASSERT_FALSE(shot.pixels.empty());
  for (int line_top : {250, 268}) {
    bool text = false;
    for (int y = line_top; y < line_top + 12; ++y)
      for (int x = 422; x < 540; ++x) text = text || !shot.white(x, y);
    EXPECT_TRUE(text) << line_top;
  }
}

}  // namespace
