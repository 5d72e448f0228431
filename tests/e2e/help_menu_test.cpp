// Picks the Help menu's items in a headless run of the built program: the page a choice would
// open is written down instead of starting a browser, and a missing help book gives the
// program's message.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;
constexpr int help_screen_width = 640, help_screen_height = 480;

class HelpMenu : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    fs::copy(fs::path(TARNWICK_BINARY_DIR) / "TARNWICK.HLP", home_ / "TARNWICK.HLP");
  }
  std::string page(const char* name) const { return fs::canonical(home_ / "TARNWICK.HLP" / name).string(); }
};

TEST_F(HelpMenu, EachChoiceNamesItsPageWithoutAMessage) {
  const fs::path ppm = home_ / "screen.ppm";
  ASSERT_EQ(run("menu \"Help\" \"Index\"\nmenu \"Help\" \"Keyboard\"\nmenu \"Help\" \"Using Help\"\nshot " +
                    ppm.string() + "\nquit\n",
                "--screen " + std::to_string(help_screen_width) + "x" + std::to_string(help_screen_height)),
            0)
      << errors();
  const std::string written = errors();
  for (const char* name : {"index.html", "keyboard.html", "using_help.html"})
    EXPECT_NE(written.find("tarnwick: help page " + page(name) + "\n"), std::string::npos) << name << ": " << written;
  EXPECT_FALSE(read_shot(ppm, help_screen_width, help_screen_height).alert_shown());
}

TEST_F(HelpMenu, AMissingHelpBookGivesTheMessage) {
  fs::remove_all(home_ / "TARNWICK.HLP");
  const fs::path ppm = home_ / "screen.ppm";
  ASSERT_EQ(run("menu \"Help\" \"Index\"\nshot " + ppm.string() + "\nkey return\nquit\n",
                "--screen " + std::to_string(help_screen_width) + "x" + std::to_string(help_screen_height)),
            0)
      << errors();
  EXPECT_TRUE(read_shot(ppm, help_screen_width, help_screen_height).alert_shown());
  EXPECT_EQ(errors().find("help page"), std::string::npos);
}
}  // namespace
