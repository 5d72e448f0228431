// Starts the built program from a copy of the program's folder in which a file that start-up
// needs is missing or damaged: the program shows its message and ends, and leaves the file as
// it was.
#include <cstdint>
#include <fstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace {

using namespace e2e;
constexpr int screen_width = 640, screen_height = 480;

class DamagedStart : public ProgramFolderTest {
 protected:
  // Runs a script that takes a shot of the screen and then presses Return; the exit status.
  int run_to_shot(screen_shot* shot) const {
    const fs::path ppm = home_ / "screen.ppm";
    fs::remove(ppm);
    const int status = run("shot " + ppm.string() + "\nkey return\nquit\n",
                           "--screen " + std::to_string(screen_width) + "x" + std::to_string(screen_height));
    *shot = read_shot(ppm, screen_width, screen_height);
    EXPECT_FALSE(shot->pixels.empty()) << "no shot was taken";
    return status;
  }
};

TEST_F(DamagedStart, AFreshFolderStartsWithoutAMessage) {
  screen_shot shot;
  EXPECT_EQ(run_to_shot(&shot), 0);
  ASSERT_FALSE(shot.pixels.empty());
  EXPECT_FALSE(shot.alert_shown());
}

TEST_F(DamagedStart, ADamagedPaperLibraryGivesItsMessageAndStaysAsItWas) {
  const std::string original = read_file(home_ / papers_name);
  ASSERT_GT(original.size(), 16u);
  const auto big_endian = [](uint32_t value) {
    return std::string{char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
  };
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"resource map past the end", original.substr(0, 4) + big_endian(uint32_t(original.size()) + 1000) + original.substr(8)},
      {"map overlapping the data", original.substr(0, 4) + big_endian(4) + original.substr(8)},
      {"cut after its header", original.substr(0, 16)},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    std::ofstream(home_ / papers_name, std::ios::binary | std::ios::trunc) << c.bytes;
    screen_shot shot;
    EXPECT_EQ(run_to_shot(&shot), 0) << c.what;
    EXPECT_TRUE(shot.alert_shown()) << c.what;
    EXPECT_EQ(read_file(home_ / papers_name), c.bytes) << c.what << ": the library was changed";
    EXPECT_TRUE(fs::exists(home_ / preferences_name)) << c.what;
  }
}

// An empty or unreadable brush library: message 117, and the program ends once the other
// libraries were tried, the file left as it was.
TEST_F(DamagedStart, AnUnusableBrushLibraryGivesItsMessageAndStaysAsItWas) {
  ASSERT_GT(read_file(home_ / brushes_name).size(), 256u);
  for (const std::string& bytes : {std::string(), std::string("not a resource file at all")}) {
    std::ofstream(home_ / brushes_name, std::ios::binary | std::ios::trunc) << bytes;
    screen_shot shot;
    EXPECT_EQ(run_to_shot(&shot), 0);
    EXPECT_TRUE(shot.alert_shown());
    EXPECT_EQ(read_file(home_ / brushes_name), bytes) << "the library was changed";
  }
}

TEST_F(DamagedStart, MissingPreferencesGiveTheirOwnMessage) {
  screen_shot library_message, preferences_message;
  std::ofstream(home_ / papers_name, std::ios::binary | std::ios::trunc) << "";
  ASSERT_EQ(run_to_shot(&library_message), 0);
  fs::copy_file(fs::path(TARNWICK_BINARY_DIR) / papers_name, home_ / papers_name, fs::copy_options::overwrite_existing);
  fs::remove(home_ / preferences_name);
  EXPECT_EQ(run_to_shot(&preferences_message), 0);
  ASSERT_TRUE(preferences_message.alert_shown());
  EXPECT_FALSE(fs::exists(home_ / preferences_name)) << "nothing is made in its place";
  // The two alerts stand at the same place with different texts.
  const auto text_rows = [](const screen_shot& shot) {
    std::string rows;
    for (int y = screen_height / 2 - 40; y < screen_height / 2; ++y) rows += shot.row(y, 100, screen_width - 100);
    return rows;
  };
  EXPECT_NE(text_rows(library_message), text_rows(preferences_message));
}

// A program folder that is not there, or that holds no resource files: the program says why
// and which folder on standard error and ends with a failure status.
TEST_F(DamagedStart, AnUnusableProgramFolderIsNamedOnStandardErrorAndFails) {
  std::ofstream(home_ / "script.txt") << "quit\n";
  fs::create_directories(home_ / "empty");
  for (const char* folder : {"missing", "empty"}) {
    const fs::path program_folder = home_ / folder;
    const std::string command = "TARNWICK_HOME='" + program_folder.string() + "' " + TARNWICK_BINARY_DIR +
                                "/tarnwick --script '" + path("script.txt") + "' 2>'" + path("errors.txt") + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << folder;
    EXPECT_NE(errors().find(program_folder.string()), std::string::npos) << folder << ": " << errors();
  }
}

}  // namespace
