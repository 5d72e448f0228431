// PC and Photoshop files as a user opens them: a layered Photoshop document from the open
// dialog (its size shown), saved as a native file; BMP, PCX and Targa files dropped on the
// window open in windows of their names with ImageMagick's pixels.
#include <cstdlib>

#include "tests/e2e/layered_psd.h"
#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class OpenPcImages : public ProgramFolderTest {};

TEST_F(OpenPcImages, ALayeredPhotoshopDocumentOpensFromTheDialogAndSavesAsANativeFile) {
  const std::vector<uint8_t> bytes = psd_bytes(layered_document());
  std::ofstream(home_ / "layers.psd", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const fs::path saved_folder = fs::current_path();
  fs::current_path(home_);
  const int status = run("menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\nkey down\nidle\nshot " +
                         path("dialog.ppm") + "\nkey return\nidle\nexpect-window \"layers.psd @ 100%\"\nshot " +
                         path("opened.ppm") + "\nkey cmd+s\nidle\nkey return\nidle\nmenu \"File\" \"Close\"\nidle\nkey return\nidle\ndrop \"" +
                         path("layers.RIF") + "\"\nidle\nexpect-window \"layers.RIF @ 100%\"\nshot " + path("reopened.ppm") +
                         "\nquit\nidle\nkey return\nidle\n");
  fs::current_path(saved_folder);
  ASSERT_EQ(status, 0) << errors();
  EXPECT_EQ(read_file(home_ / "layers.RIF").substr(0, 2), "RI") << "a native file";
  // The size line beside the preview pane holds text ("120 high, 160 wide").
  const screen_shot dialog = read_shot(home_ / "dialog.ppm", 640, 480);
  ASSERT_FALSE(dialog.pixels.empty());
  bool text = false;
  for (int y = 250; y < 262; ++y)
    for (int x = 422; x < 540; ++x) text = text || !dialog.white(x, y);
  EXPECT_TRUE(text);
  // The native copy shows as the Photoshop document did, the floater over the bottom layer.
  const screen_shot opened = read_shot(home_ / "opened.ppm", 640, 480);
  const screen_shot reopened = read_shot(home_ / "reopened.ppm", 640, 480);
  ASSERT_FALSE(opened.pixels.empty());
  EXPECT_FALSE(opened.alert_shown());
  EXPECT_EQ(reopened.area(100, 150, 260, 270), opened.area(100, 150, 260, 270));
}

TEST_F(OpenPcImages, DroppedBmpPcxAndTargaFilesOpenWithImageMagicksPixels) {
  const std::string source = path("source.png");
  ASSERT_EQ(std::system(("convert -size 90x70 -seed 3 plasma:fractal -depth 8 '" + source + "' && convert '" + source +
                         "' -type TrueColor BMP3:'" + path("a.bmp") + "' && convert '" + source + "' -type TrueColor '" +
                         path("b.pcx") + "' && convert '" + source + "' -orient TopLeft -type TrueColor -compress RLE '" + path("c.tga") +
                         "' && convert '" + source + "' -depth 8 '" + path("expected.ppm") + "'")
                            .c_str()),
            0);
  std::string script;
  for (const char* name : {"a.bmp", "b.pcx", "c.tga"}) {
    script += "drop \"" + path(name) + "\"\nidle\nexpect-window \"" + name + " @ 100%\"\nsave-pixels \"" + name +
              " @ 100%\" " + path(std::string(name) + ".ppm") + "\n";
  }
  // Quitting tells of each document that it will now be closed.
  ASSERT_EQ(run(script + "quit\nidle\nkey return\nidle\nkey return\nidle\nkey return\nidle\n"), 0) << errors();
  for (const char* name : {"a.bmp", "b.pcx", "c.tga"})
    EXPECT_EQ(read_file(home_ / (std::string(name) + ".ppm")), read_file(home_ / "expected.ppm")) << name;
}

}  // namespace
