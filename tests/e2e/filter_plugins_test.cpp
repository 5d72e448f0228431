// Filter and acquire plug-ins as a user meets them: the plug-ins folder chosen from Edit >
// Preferences is walked at the next start; its filter then inverts the image from Effects > Test,
// Undo takes it back and Repeat runs it again; its acquire module brings in a new window.
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;

class FilterPlugins : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const fs::path modules = fs::path(TARNWICK_BINARY_DIR) / "tests/plugins/modules";
    fs::create_directories(home_ / "Plug-ins/Scanners");
    fs::copy_file(modules / "ps_invert_filter.so", home_ / "Plug-ins/Invert.8BF");
    fs::copy_file(modules / "ps_acquire.so", home_ / "Plug-ins/Scanners/Scanner.8BA");
  }
  // The pixels of a binary PPM the script saved.
  std::string pixels(const std::string& name) const {
    const std::string bytes = read_file(home_ / name);
    size_t at = 0;
    for (int fields = 0; fields < 4 && at < bytes.size(); ++at)
      if (bytes[at] == '\n' || bytes[at] == ' ') ++fields;
    return bytes.substr(at);
  }
};

TEST_F(FilterPlugins, TheChosenFoldersFilterAndAcquireModuleRunFromTheMenus) {
  const std::string choose =
      "menu \"Edit\" \"Preferences\" \"Plug-in Folder...\"\nidle\n"
      "key return\nidle\n"
      "type \"" + path("Plug-ins") + "/\"\nkey return\nidle\nquit\n";
  ASSERT_EQ(run(choose), 0) << errors();

  const std::string use =
      "list-menus " + path("menus.txt") + "\n"
      "menu \"File\" \"New Image...\"\nidle\ntype \"12\"\nkey tab\ntype \"9\"\nkey return\nidle\n"
      "menu \"Effects\" \"Test\" \"Invert\"\nidle\n"
      "save-pixels " + path("inverted.ppm") + "\nshot " + path("inverted_view.ppm") + "\n"
      "menu \"Edit\" \"Undo Filter\"\nidle\n"
      "save-pixels " + path("undone.ppm") + "\n"
      "menu 167 1\nidle\n"
      "save-pixels " + path("repeated.ppm") + "\n"
      "menu \"File\" \"Import\" \"Test Scanner\"\nidle\n"
      "save-pixels " + path("scanned.ppm") + "\nshot " + path("scanned_view.ppm") + "\n"
      "quit\nidle\nclick 192 293\nidle\nclick 192 293\nidle\n";
  ASSERT_EQ(run(use), 0) << errors();

  const std::string menus = read_file(home_ / "menus.txt");
  EXPECT_NE(menus.find("61 1 \"Effects\" \"Test\" \"Invert\""), std::string::npos) << menus;
  EXPECT_NE(menus.find("37 3 \"File\" \"Import\" \"Test Scanner\""), std::string::npos) << menus;

  const std::string white(12 * 9 * 3, '\xff'), black(12 * 9 * 3, '\0');
  EXPECT_EQ(pixels("inverted.ppm"), black);
  EXPECT_EQ(pixels("undone.ppm"), white);
  EXPECT_EQ(pixels("repeated.ppm"), black);
  // The scanner's image: 20 rows of 30, red 8 x column, green 8 x row, blue 100.
  const std::string scanned = pixels("scanned.ppm");
  ASSERT_EQ(scanned.size(), size_t(20 * 30 * 3));
  const size_t at = (7 * 30 + 5) * 3;
  EXPECT_EQ(scanned.substr(at, 3), std::string({char(40), char(56), char(100)}));
}

// An alert at start-up would keep the script's first menu from being pulled down.
TEST_F(FilterPlugins, WithoutAFolderNothingIsAskedOrListed) {
  ASSERT_EQ(run("list-menus " + path("menus.txt") + "\nmenu \"File\" \"New Image...\"\nidle\nkey escape\nidle\nquit\n"),
            0)
      << errors();
  const std::string menus = read_file(home_ / "menus.txt");
  EXPECT_EQ(menus.find("\"Test\""), std::string::npos) << menus;
  EXPECT_EQ(menus.find("\n61 "), std::string::npos) << menus;
}

}  // namespace
