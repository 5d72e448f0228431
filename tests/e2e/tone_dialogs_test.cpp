// The tonal dialogs as a user meets them: Brightness and Contrast previews on the document
// itself while its slider moves, Cancel leaves the pixels and the view as they were, OK applies
// the curve and Undo takes it back.
#include <string>

#include "tests/e2e/pnm_image.h"
#include "tests/e2e/sphere_scripts.h"

namespace {

using namespace e2e;

class ToneDialogs : public ProgramFolderTest {
 protected:
  static std::string painted_grey_image() {
    return "menu \"File\" \"New Image...\"\nidle\ntype \"400\"\nkey tab\ntype \"300\"\nkey return\nidle\n"
           "key b\ndrag front 40 40 300 200 steps 24 pressure 0.3\nidle\n";
  }
  // The brightness slider's thumb, in the dialog centred on a 1024 x 768 screen, dragged right.
  static std::string brighter() {
    return "menu \"Effects\" \"Tone\" \"Brightness and Contrast...\"\nidle\ndrag 551 395 640 395 steps 10\nidle\n";
  }
  std::string pixels(const char* name) const { return read_file(home_ / name); }
};

TEST_F(ToneDialogs, BrightnessPreviewsOnTheViewCancelLeavesItAndOkAppliesWithUndo) {
  const std::string script = painted_grey_image() + "save-pixels " + path("painted.ppm") + "\nshot " +
                             path("before.ppm") + "\n" + brighter() + "shot " + path("previewed.ppm") +
                             "\nkey escape\nidle\nsave-pixels " + path("cancelled.ppm") + "\nshot " +
                             path("cancelled_view.ppm") + "\n" + brighter() + "key return\nidle\nsave-pixels " +
                             path("bright.ppm") + "\nmenu \"Edit\" \"Undo Brightness and Contrast\"\nidle\n" +
                             "save-pixels " + path("undone.ppm") + "\n" + quit_without_saving;
  ASSERT_EQ(run(script, "--screen 1024x768"), 0) << errors();
  const std::string painted = pixels("painted.ppm");
  EXPECT_EQ(pixels("cancelled.ppm"), painted);
  EXPECT_TRUE(lighter_throughout(read_pnm(home_ / "bright.ppm"), read_pnm(home_ / "painted.ppm"))) << "OK did not brighten the image";
  EXPECT_EQ(pixels("undone.ppm"), painted);

  // The stroke's greys, in the document's content, are lighter on the screen while the dialog
  // is up, and back after Cancel.
  const screen_shot before = read_shot(path("before.ppm"), 1024, 768);
  const screen_shot previewed = read_shot(path("previewed.ppm"), 1024, 768);
  const screen_shot cancelled = read_shot(path("cancelled_view.ppm"), 1024, 768);
  const int top = 60, bottom = 240;  // the stroke, above the dialog
  int lighter = 0;
  for (int y = top; y < bottom; ++y) {
    EXPECT_EQ(cancelled.row(y, 10, 320), before.row(y, 10, 320)) << y;
    const std::string was = before.row(y, 10, 320), now = previewed.row(y, 10, 320);
    for (size_t i = 0; i < was.size(); ++i) lighter += uint8_t(now[i]) > uint8_t(was[i]);
  }
  EXPECT_GT(lighter, 100) << "the view did not preview the brighter curve";
}

}  // namespace
