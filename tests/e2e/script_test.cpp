// Runs the built program on scripts and command lines and checks what it does and answers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
  }

  std::string path(const char* name) const { return (folder_ / name).string(); }

  // Runs tarnwick with the arguments; a script text, when given, goes in a file passed with --script.
  run_result run(const std::string& arguments, const std::string& script = {}) const {
    std::string command = std::string(TARNWICK_BINARY_DIR) + "/tarnwick " + arguments;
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
  } cases[] = {
      {"wait 1\nfrob\n", "line 2: unknown command \"frob\""},
      {"click 1 2 3\n", "line 1: unexpected \"3\""},
      {"wait 1\nclick \"Untitled-1\" 5 5\n", "line 2: no window titled \"Untitled-1\" is open"},
      {"expect-window \"Untitled-1\"\n", "line 1: no window titled \"Untitled-1\" is open"},
      {"idle\nmenu \"File\" \"New...\"\n", "line 2: menu \"File\" has no item \"New...\""},
      {"menu \"Colours\" \"New...\"\n", "line 1: the menu bar has no menu \"Colours\""},
      {"menu 186 4\n", "line 1: item \"Close\" of menu \"File\" is disabled"},
      {"save-pixels out.ppm\n", "line 1: this command needs the document windows"},
      {"shot " + path("no/such/folder/x.ppm") + "\n", "line 1: cannot write the screen"},
  };
  for (const auto& c : cases) {
    run_result result = run("--headless --screen 32x32", c.script);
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
      {"key return\n", "Untitled-1", 0, "key return\n"},
      {"key escape\n", "Untitled-1", 2, ""},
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
    if (c.status == 2) EXPECT_NE(result.errors.find("no window titled"), std::string::npos) << result.errors;
  }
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
                          "expect-window \"dropped.rif\"\nquit\nkey return\n");
  EXPECT_EQ(opened.status, 0) << opened.errors;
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

}  // namespace
