// Runs the built program on a script in a program folder of its own: a fresh copy of the files
// the build ships (resource files, the preferences file, the default paper library).
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace e2e {

namespace fs = std::filesystem;
constexpr char brushes_name[] = "Tarnwick Brushes.BRS", papers_name[] = "Tarnwick Papers.PAP", preferences_name[] = "Tarnwick Preferences";
constexpr char portfolio_name[] = "Tarnwick Portfolio.POR", patterns_name[] = "Tarnwick Patterns.PTL",
               nozzles_name[] = "Tarnwick Nozzles.NZL", colours_name[] = "Tarnwick Colours.PCS";

inline std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Quit, answering Don't Save for the one changed document (on a 1024 x 768 screen).
inline const std::string quit_without_saving = "quit\nidle\nclick 384 436\nidle\n";

// A screen shot of the script's shot command (a binary PPM of the given size).
struct screen_shot {
  int width = 0, height = 0;
  std::string pixels;  // empty when no shot of the size was taken
  bool white(int x, int y) const { return pixels.compare(size_t(y * width + x) * 3, 3, "\xff\xff\xff") == 0; }
  // The row's pixels from x0 to x1 (excluded).
  std::string row(int y, int x0, int x1) const { return pixels.substr(size_t(y * width + x0) * 3, size_t(x1 - x0) * 3); }
  // The rows of the rectangle, one after another.
  std::string area(int left, int top, int right, int bottom) const {
    std::string out;
    for (int y = top; y < bottom; ++y) out += row(y, left, right);
    return out;
  }
  // A message alert is up: a white box across the middle of the screen over the patterned
  // desktop.
  bool alert_shown() const {
    if (pixels.empty()) return false;
    const int middle = height / 2;
    for (int x = width / 2 - 150; x < width / 2 + 150; ++x)
      if (!white(x, middle)) return false;
    return !white(4, middle) || !white(5, middle);
  }
};

inline screen_shot read_shot(const fs::path& ppm, int width, int height) {
  screen_shot shot{width, height, {}};
  const std::string bytes = read_file(ppm);
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  if (bytes.compare(0, header.size(), header) == 0 && bytes.size() == header.size() + size_t(width) * height * 3)
    shot.pixels = bytes.substr(header.size());
  return shot;
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::path(TARNWICK_BINARY_DIR) / "e2e" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(home_);
    fs::create_directories(home_);
    for (const char* file :
         {"TARNWICK.RSR", "ASIPORT.RSR", brushes_name, papers_name, preferences_name, portfolio_name, patterns_name, nozzles_name,
          colours_name})
      fs::copy_file(fs::path(TARNWICK_BINARY_DIR) / file, home_ / file);
    // The scanner library reads its backends from here alone, none at first: no scanner of the
    // machine or the network is ever asked.
    // It lies beside the program folder, so that the folder holds only what a user's would.
    fs::remove_all(sane_folder());
    fs::create_directories(sane_folder());
    std::ofstream(sane_folder() / "dll.conf") << "";
  }

  fs::path sane_folder() const { return home_.string() + ".sane"; }

  std::string path(const std::string& name) const { return (home_ / name).string(); }

  // Runs the program on the script with the further arguments; the exit status. What it wrote
  // to standard error is in errors().
  int run(const std::string& script, const std::string& arguments = "--screen 640x480") const {
    std::ofstream(home_ / "script.txt") << script;
    const std::string command = "TARNWICK_HOME='" + home_.string() + "' SANE_CONFIG_DIR='" + sane_folder().string() +
                                "' " + TARNWICK_BINARY_DIR + "/tarnwick " +
                                arguments + " --script '" + path("script.txt") + "' 2>'" + path("errors.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errors() const { return read_file(home_ / "errors.txt"); }

  fs::path home_;
};

}  // namespace e2e
