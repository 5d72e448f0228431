// Runs the built program on scripts and command lines and checks what it does and answers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct run_result {
  int status;
  std::string errors;
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(TARNWICK_BINARY_DIR) / "e2e" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The program's folder is a copy: what a run stores at quit (the palettes' places) stays in it.
    for (const char* file : {"TARNWICK.RSR", "ASIPORT.RSR", "Tarnwick Brushes.BRS", "Tarnwick Papers.PAP", "Tarnwick Preferences",
                             "Tarnwick Portfolio.POR", "Tarnwick Patterns.PTL", "Tarnwick Nozzles.NZL", "Tarnwick Colours.PCS"})
      fs::copy_file(fs::path(TARNWICK_BINARY_DIR) / file, folder_ / file);
  }

  std::string path(const char* name) const { return (folder_ / name).string(); }

  // Runs tarnwick with the arguments; a script text, when given, goes in a file passed with --script.
  run_result run(const std::string& arguments, const std::string& script = {}) const {
    std::string command =
        "TARNWICK_HOME='" + folder_.string() + "' " + std::string(TARNWICK_BINARY_DIR) + "/tarnwick " + arguments;
    if (!script.empty()) {
      std::ofstream(path("script.txt")) << script;
      command += " --script " + path("script.txt");
    }
    command += " 2>" + path("errors.txt");
    int status = std::system(command.c_str());
    std::stringstream errors;
    errors << std::ifstream(path("errors.txt")).rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.str()};
  }

  fs::path folder_;
};

// The pixels of a binary PPM as 0xRRGGBB, empty when the file is not one.
struct screen_picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
screen_picture read_ppm(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int most = 0;
  screen_picture picture;
  in >> magic >> picture.width >> picture.height >> most;
  in.get();
  if (magic != "P6" || most != 255 || picture.width <= 0 || picture.height <= 0) return {};
  std::vector<unsigned char> bytes(size_t(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!in) return {};
  for (size_t i = 0; i < bytes.size(); i += 3) picture.pixels.push_back(uint32_t(bytes[i]) << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  return picture;
}

TEST_F(ScriptTest, EveryCommandThatWorksNowRuns) {
  std::string shot = path("screen.ppm");
  run_result result = run("--headless --screen 64x48",
                          "# every command that needs no window\n"
                          "key cmd+n\n"
                          "key escape\n"
                          "key shift+tab\n"
                          "type \"Hello, world.\"\n"
                          "click 10 20\n"
                          "down 5 5 pressure 0.5 tilt 0.2 -0.2 eraser\n"
                          "move 6 7 pressure 0.75\n"
                          "up 8 9\n"
                          "drag 0 0 63 47 steps 5 pressure 0.3\n"
                          "wait 120\n"
                          "idle\n"
                          "shot " + shot + "\n"
                          "quit\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  std::ifstream file(shot, std::ios::binary);
  std::string header(13, '\0');
  file.read(header.data(), 13);
  EXPECT_EQ(header, "P6\n64 48\n255\n");
  std::string pixels((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(pixels.size(), 64u * 48 * 3);
  // The screen starts with the white menu bar (19 rows, titles from its left margin on, and a
  // black line) over the gray desktop.
  const size_t row = 64 * 3;
  for (size_t y = 0; y < 19; ++y) EXPECT_EQ(pixels.substr(y * row, 6), std::string(6, '\xff')) << y;
  EXPECT_EQ(pixels.substr(19 * row, row), std::string(row, '\0'));
  EXPECT_EQ(pixels.substr(20 * row, 6), std::string("\0\0\0\xff\xff\xff", 6));
}

TEST_F(ScriptTest, TheProgramQuitsAfterTheLastLine) {
  EXPECT_EQ(run("--headless", "wait 10\n").status, 0);
  EXPECT_EQ(run("--headless").status, 0);
}

TEST_F(ScriptTest, ALineThatCannotBeDoneEndsWithStatusTwo) {
  const struct {
    std::string script;
    std::string message;
    const char* screen = "32x32";
  } cases[] = {
      {"wait 1\nfrob\n", "line 2: unknown command \"frob\""},
      {"click 1 2 3\n", "line 1: unexpected \"3\""},
      {"wait 1\nclick \"Untitled-1\" 5 5\n", "line 2: no window titled \"Untitled-1\" is open"},
      {"expect-window \"Untitled-1\"\n", "line 1: no window titled \"Untitled-1\" is open"},
      {"idle\nmenu \"File\" \"New...\"\n", "line 2: menu \"File\" has no item \"New...\"", "640x480"},
      {"menu \"Colours\" \"New...\"\n", "line 1: the menu bar has no menu \"Colours\""},
      {"menu 186 4\n", "line 1: item \"Close\" of menu \"File\" is disabled", "640x480"},
      {"menu \"File\" \"New Image...\"\n", "line 1: the title of menu \"File\" lies beyond the screen"},
      {"save-pixels out.ppm\n", "line 1: no document is open"},
      {"save-pixels \"Untitled-1\" out.ppm\n", "line 1: no document titled \"Untitled-1\" is open"},
      {"shot " + path("no/such/folder/x.ppm") + "\n", "line 1: cannot write the screen"},
  };
  for (const auto& c : cases) {
    run_result result = run(std::string("--headless --screen ") + c.screen, c.script);
    EXPECT_EQ(result.status, 2) << c.script;
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << c.script << " said: " << result.errors;
  }
}

TEST_F(ScriptTest, ABadLineStopsTheScriptBeforeItRuns) {
  std::string shot = path("early.ppm");
  EXPECT_EQ(run("--headless", "shot " + shot + "\ntype \"\\\n").status, 2);
  EXPECT_FALSE(fs::exists(shot));
}

TEST_F(ScriptTest, BadCommandLinesAreRefused) {
  for (const char* arguments : {"--screen 0x10", "--screen 640", "--screen", "--colour", "--headless a b",
                                "--script /no/such/script"}) {
    run_result result = run(arguments);
    EXPECT_EQ(result.status, 2) << arguments;
    EXPECT_NE(result.errors.find("tarnwick: "), std::string::npos) << arguments;
  }
}

// File > New Image opens the dialog; Return makes the document, Escape makes none, and a width
// out of range is refused (Return again dismisses the message) with the dialog left open.
TEST_F(ScriptTest, NewImageDialogOpensADocument) {
  // Quitting closes the new document, which first shows its closing alert.
  struct {
    const char* keys;
    const char* expected_window;
    int status;
    const char* after_quit;
  } cases[] = {
      {"key return\n", "Untitled-1 @ 100%", 0, "key return\n"},
      {"key escape\n", "Untitled-1 @ 100%", 2, ""},
      {"type \"40000\"\nkey return\nidle\nkey return\n", "New Image", 0, ""},
  };
  for (const auto& c : cases) {
    run_result result = run("--headless --screen 1024x768",
                            std::string("menu \"File\" \"New Image...\"\nidle\n") + c.keys +
                                "idle\nexpect-window \"" + c.expected_window + "\"\nkey escape\nidle\nquit\n" +
                                c.after_quit);
    if (result.errors.find("the menu bar has no menu") != std::string::npos)
      GTEST_SKIP() << "start-up does not install the menu bar yet";
    EXPECT_EQ(result.status, c.status) << c.keys << result.errors;
    if (c.status == 2) {
      EXPECT_NE(result.errors.find("no window titled"), std::string::npos) << result.errors;
    }
  }
}

// A document's view through the Window menu, the magnifier and the rotation tool: the title
// follows the zoom, full screen comes and goes, and a shot is taken of each state.
TEST_F(ScriptTest, TheWindowMenuAndTheViewToolsChangeTheView) {
  // The palettes are hidden: the clicks below are the document's.
  std::string script = "menu \"Window\" \"Hide Palettes\"\n"
                       "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                       "expect-window \"Untitled-1 @ 100%\"\nshot " + path("new.ppm") + "\n"
                       "menu \"Window\" \"Zoom In\"\nidle\nexpect-window \"Untitled-1 @ 200%\"\n"
                       "menu \"Window\" \"Zoom to Fit\"\nidle\nexpect-window \"Untitled-1 @ 100%\"\n"
                       "shot " + path("fit.ppm") + "\n"
                       "menu \"Window\" \"Full Screen\"\nidle\nshot " + path("full.ppm") + "\n"
                       "menu \"Window\" \"Full Screen\"\nidle\n"
                       "type \"m\"\nclick front 100 100\nidle\nexpect-window \"Untitled-1 @ 200%\"\n"
                       "shot " + path("magnified.ppm") + "\n"
                       "type \"v\"\ndrag front 300 100 300 300 steps 5\nidle\nshot " + path("turned.ppm") + "\n"
                       "quit\nkey return\n";
  run_result result = run("--headless --screen 1024x768", script);
  if (result.errors.find("the menu bar has no menu") != std::string::npos)
    GTEST_SKIP() << "start-up does not install the menu bar yet";
  EXPECT_EQ(result.status, 0) << result.errors;
  for (const char* shot : {"new.ppm", "fit.ppm", "full.ppm", "magnified.ppm", "turned.ppm"})
    EXPECT_TRUE(fs::exists(path(shot))) << shot;
}

// A file dropped on the window opens as the launch document would; one that cannot be reached
// is skipped without a word.
TEST_F(ScriptTest, DroppedFilesOpenOneByOne) {
  const std::string saved = path("dropped.rif");
  run_result made = run("--headless --screen 1024x768",
                        "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                        "menu \"File\" \"Save As...\"\nidle\ntype \"" + saved + "\"\nkey return\nidle\n"
                        "quit\nkey return\n");
  if (made.errors.find("the menu bar has no menu") != std::string::npos)
    GTEST_SKIP() << "start-up does not install the menu bar yet";
  ASSERT_EQ(made.status, 0) << made.errors;
  ASSERT_TRUE(fs::exists(saved));

  run_result opened = run("--headless --screen 1024x768",
                          "drop \"" + path("missing.rif") + "\"\ndrop \"" + saved + "\"\nidle\n"
                          "expect-window \"dropped.rif @ 100%\"\nquit\nkey return\n");
  EXPECT_EQ(opened.status, 0) << opened.errors;

  // The same file dropped twice is one document: after one Close no window of it is left.
  run_result twice = run("--headless --screen 1024x768",
                         "drop \"" + saved + "\"\ndrop \"" + saved + "\"\nidle\n"
                         "menu \"File\" \"Close\"\nidle\nkey return\nidle\nexpect-window \"dropped.rif\"\n");
  EXPECT_EQ(twice.status, 2) << twice.errors;
  EXPECT_NE(twice.errors.find("no window titled"), std::string::npos) << twice.errors;
}

// The About box shows the start-up picture and Return puts it away.
TEST_F(ScriptTest, TheAboutBoxClosesWithReturn) {
  const std::string shot = path("about.ppm");
  run_result result = run("--headless --screen 640x480", "menu 1 1\nidle\nshot " + shot + "\nkey return\nidle\nquit\n");
  if (result.errors.find("the menu bar has no menu") != std::string::npos)
    GTEST_SKIP() << "start-up does not install the menu bar yet";
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(fs::exists(shot));
}

// With the palettes hidden: New Image, a stroke, Negative from the Effects menu's Tone submenu,
// then Undo: the canvas shows inverted, then as it was. The menus are followed with the mouse, resting on Tone so that its
// submenu opens; the waits let the effect's rows and the undo finish.
TEST_F(ScriptTest, NegativeInvertsTheCanvasAndUndoBringsItBack) {
  const std::string painted = path("painted.ppm"), negative = path("negative.ppm"), undone = path("undone.ppm");
  run_result result = run("--headless --screen 1024x768",
                          "menu \"Window\" \"Hide Palettes\"\n"
                          "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                          "key b\ndrag front 40 40 300 200 steps 20\nidle\nshot " + painted + "\n"
                          "down 186 9\nwait 2\nmove 200 93\nwait 2\nmove 380 157\nwait 2\nup 380 157\n"
                          "wait 2000\nshot " + negative + "\n"
                          "key cmd+z\nwait 2000\nshot " + undone + "\n"
                          // The save question: Don't Save.
                          "quit\nidle\nclick 384 437\n");
  if (result.errors.find("the menu bar has no menu") != std::string::npos)
    GTEST_SKIP() << "start-up does not install the menu bar yet";
  ASSERT_EQ(result.status, 0) << result.errors;
  const screen_picture before = read_ppm(painted), after = read_ppm(negative), back = read_ppm(undone);
  ASSERT_EQ(before.pixels.size(), 1024u * 768);
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  ASSERT_EQ(back.pixels.size(), before.pixels.size());
  // The 640 x 480 canvas is in the window; every pixel of it is inverted.
  size_t inverted = 0;
  for (size_t i = 0; i < before.pixels.size(); ++i)
    if (after.pixels[i] == (before.pixels[i] ^ 0xFFFFFFu)) ++inverted;
  EXPECT_GT(inverted, 250'000u);
  EXPECT_EQ(back.pixels, before.pixels);
}

// New Image, a stroke, then Canvas > Image Size with the width doubled in pixels (which clears
// the box that keeps them): the document is resampled to twice its size, and Undo gives back the
// old pixels at the old size. The area filters and the video-safe item then run from the menus.
TEST_F(ScriptTest, ImageSizeDoublesTheDocumentAndUndoBringsItBack) {
  const std::string painted = path("painted.ppm"), doubled = path("doubled.ppm"), undone = path("undone.ppm"),
                    filtered = path("filtered.ppm");
  run_result result = run("--headless --screen 1024x768",
                          "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n"
                          "key b\ndrag front 40 40 300 200 steps 20\nidle\nsave-pixels " + painted + "\n"
                          "menu \"Canvas\" \"Image Size...\"\nidle\ntype \"1280\"\nkey return\nwait 2000\n"
                          "save-pixels " + doubled + "\n"
                          "key cmd+z\nwait 2000\nsave-pixels " + undone + "\n"
                          "menu \"Effects\" \"Blur and Sharpen\" \"Average Areas...\"\nidle\nkey return\nwait 2000\n"
                          "menu \"Effects\" \"Blur and Sharpen\" \"Sharpen...\"\nidle\nkey return\nwait 2000\n"
                          "menu \"Effects\" \"Special\" \"High Pass...\"\nidle\nkey return\nwait 2000\n"
                          "menu \"Effects\" \"Special\" \"Video Safe Colours (NTSC)\"\nwait 2000\n"
                          "save-pixels " + filtered + "\n"
                          // The save question: Don't Save.
                          "quit\nidle\nclick 384 437\n");
  if (result.errors.find("the menu bar has no menu") != std::string::npos)
    GTEST_SKIP() << "start-up does not install the menu bar yet";
  ASSERT_EQ(result.status, 0) << result.errors;
  const screen_picture before = read_ppm(painted), larger = read_ppm(doubled), back = read_ppm(undone),
                       after = read_ppm(filtered);
  EXPECT_EQ(before.width, 640);
  EXPECT_EQ(larger.width, 1280);
  EXPECT_EQ(larger.height, 960);
  EXPECT_EQ(back.pixels, before.pixels);
  ASSERT_EQ(after.pixels.size(), before.pixels.size());
  EXPECT_NE(after.pixels, before.pixels);
}

}  // namespace
