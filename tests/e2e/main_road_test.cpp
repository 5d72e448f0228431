// The main road as a new user meets it: a fresh program folder, an image painted, saved, read
// back, a changed document at quit, and damaged files named at launch.
#include <set>
#include <string>

#include "tests/e2e/sphere_scripts.h"

namespace {

using namespace e2e;

class MainRoad : public ProgramFolderTest {
 protected:
  // A new 400 x 300 image with a stroke of the painting tool across it.
  static std::string painted_image() {
    return "menu \"File\" \"New Image...\"\nidle\ntype \"400\"\nkey tab\ntype \"300\"\nkey return\nidle\n"
           "key b\ndrag front 40 40 300 200 steps 24 pressure 0.8\nidle\n";
  }
  std::string pixels(const char* name) const { return read_file(home_ / name); }
};

// Every pixel of a PPM's picture is white.
bool all_white(const std::string& ppm) {
  const size_t header = ppm.find("255\n");
  if (header == std::string::npos) return false;
  return ppm.find_first_not_of('\xff', header + 4) == std::string::npos;
}

TEST_F(MainRoad, AFreshFolderStartsAndQuitsLeavingNothingBehind) {
  ASSERT_EQ(run("quit\n"), 0) << errors();
  const std::set<std::string> shipped = {"TARNWICK.RSR", "ASIPORT.RSR", brushes_name, papers_name,  preferences_name, portfolio_name,
                                         patterns_name,  nozzles_name,  colours_name, "script.txt", "errors.txt"};
  for (const auto& entry : fs::directory_iterator(home_))
    EXPECT_TRUE(shipped.count(entry.path().filename().string())) << entry.path() << " was left behind";
}

TEST_F(MainRoad, APaintedImageIsSavedAndReadBackPixelForPixel) {
  const std::string file = path("road.rif");
  ASSERT_EQ(run(painted_image() + "save-pixels " + path("painted.ppm") +
                "\nmenu \"File\" \"Save As...\"\nidle\ntype \"" + file + "\"\nkey return\nidle\n"
                "menu \"File\" \"Close\"\nidle\nkey return\nidle\n"
                "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\n"
                "type \"" + file + "\"\nkey return\nidle\n"
                "save-pixels " + path("reopened.ppm") + "\nquit\nkey return\n"),
            0)
      << errors();
  const std::string painted = pixels("painted.ppm");
  ASSERT_EQ(painted.compare(0, 11, "P6\n400 300\n"), 0);
  EXPECT_FALSE(all_white(painted)) << "the stroke left no paint";
  EXPECT_EQ(pixels("reopened.ppm"), painted);
}

// A new sphere with a blank texture, a stroke across it that also crosses the texture's seam
// (the sphere's right side, about 182 across its view), then Undo and Redo from the Edit menu:
// the texture's pixels change, come back and change again, and the model view with them.
TEST_F(MainRoad, AStrokeAcrossASphereAndItsSeamIsUndoneAndRedone) {
  const std::string texture = "save-pixels \"Colour:Untitled-2 @ 100%\" ";
  ASSERT_EQ(run(new_sphere_with_texture() + texture + path("blank.ppm") + "\nshot " + path("before.ppm") + "\n" +
                    stroke_across_sphere(186) + texture + path("painted.ppm") + "\nshot " + path("painted_view.ppm") +
                    "\nmenu \"Edit\" \"Undo Brush Stroke\"\nwait 60\n" + texture + path("undone.ppm") + "\nshot " +
                    path("undone_view.ppm") + "\nmenu \"Edit\" \"Redo Brush Stroke\"\nwait 60\n" + texture +
                    path("redone.ppm") + "\nshot " + path("redone_view.ppm") + "\n" + quit_without_saving,
                "--screen 1024x768"),
            0)
      << errors();
  const std::string blank = pixels("blank.ppm"), painted = pixels("painted.ppm");
  ASSERT_EQ(painted.compare(0, 11, "P6\n300 300\n"), 0);
  ASSERT_TRUE(all_white(blank));
  // Paint on both sides of the seam: in the texture's first and last columns.
  const size_t header = painted.find("255\n") + 4;
  const auto painted_in_column = [&](int x) {
    for (int y = 0; y < 300; ++y)
      if (painted.compare(header + size_t(y * 300 + x) * 3, 3, "\xff\xff\xff") != 0) return true;
    return false;
  };
  EXPECT_TRUE(painted_in_column(0) && painted_in_column(299)) << "the stroke does not cross the seam";
  EXPECT_EQ(pixels("undone.ppm"), blank);
  EXPECT_EQ(pixels("redone.ppm"), painted);

  const screen_shot before = read_shot(path("before.ppm"), 1024, 768),
                    painted_view = read_shot(path("painted_view.ppm"), 1024, 768),
                    undone_view = read_shot(path("undone_view.ppm"), 1024, 768),
                    redone_view = read_shot(path("redone_view.ppm"), 1024, 768);
  ASSERT_FALSE(before.pixels.empty());
  EXPECT_NE(area(painted_view, model_view), area(before, model_view)) << "the model view does not show the stroke";
  EXPECT_EQ(area(undone_view, model_view), area(before, model_view));
  EXPECT_EQ(area(redone_view, model_view), area(painted_view, model_view));
}

// Negative on a painted image through the Effects menu's Tone submenu, then Undo from the Edit
// menu: every byte of the picture turns over, and Undo brings the painted one back. The waits
// let the effect's rows and the undo finish.
TEST_F(MainRoad, NegativeThroughTheMenusIsUndoneThroughTheMenus) {
  ASSERT_EQ(run(painted_image() + "save-pixels " + path("painted.ppm") + "\nmenu \"Effects\" \"Tone\" \"Negative\"\nwait 2000\n"
                "save-pixels " + path("negative.ppm") + "\nmenu \"Edit\" \"Undo Negative\"\nwait 2000\n"
                "save-pixels " + path("undone.ppm") + "\nquit\nidle\nclick 192 293\nidle\n"),
            0)
      << errors();
  const std::string painted = pixels("painted.ppm"), negative = pixels("negative.ppm");
  ASSERT_EQ(negative.size(), painted.size());
  ASSERT_FALSE(all_white(painted)) << "the stroke left no paint";
  const size_t header = painted.find("255\n") + 4;
  size_t turned = 0;
  for (size_t i = header; i < painted.size(); ++i) turned += uint8_t(negative[i]) == uint8_t(255 - uint8_t(painted[i]));
  EXPECT_EQ(turned, painted.size() - header);
  EXPECT_EQ(pixels("undone.ppm"), painted);
}

// Quitting with a changed document asks first: Cancel keeps the program and the document,
// Don't Save quits without writing anything.
TEST_F(MainRoad, QuittingWithAChangedDocumentAsksFirst) {
  EXPECT_EQ(run(painted_image() + "quit\nidle\nkey escape\nidle\nexpect-window \"Untitled-1 @ 100%\"\n"
                "quit\nidle\nclick 192 293\nidle\n"),
            0)
      << errors();
}

// A damaged native file or model file named at launch gives the program's message; the program
// goes on, and the file is left as it was.
TEST_F(MainRoad, DamagedFilesNamedAtLaunchGiveTheirMessage) {
  const std::string good = path("whole.rif");
  ASSERT_EQ(run(painted_image() + "menu \"File\" \"Save As...\"\nidle\ntype \"" + good + "\"\nkey return\nidle\nquit\nkey return\n"), 0)
      << errors();
  const std::string whole = read_file(good);
  ASSERT_GT(whole.size(), 200u);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"truncated.rif", whole.substr(0, whole.size() / 2)},
      {"header-only.rif", whole.substr(0, 64)},
      {"bad-count.vdu", std::string(8, '\0') + "\xff\xfd" + std::string(300, '\xff')},
  };
  for (const auto& c : cases) {
    std::ofstream(home_ / c.name, std::ios::binary) << c.bytes;
    const std::string shot = path(std::string(c.name) + ".ppm");
    EXPECT_EQ(run("shot " + shot + "\nkey return\nidle\nquit\n", "--screen 640x480 '" + path(c.name) + "'"), 0)
        << c.name << ": " << errors();
    EXPECT_TRUE(read_shot(shot, 640, 480).alert_shown()) << c.name << ": no message";
    EXPECT_EQ(read_file(home_ / c.name), c.bytes) << c.name << " was changed";
  }
}

}  // namespace
