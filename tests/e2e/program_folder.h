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
constexpr char papers_name[] = "Tarnwick Papers", preferences_name[] = "Tarnwick Preferences";

inline std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = fs::path(TARNWICK_BINARY_DIR) / "e2e" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(home_);
    fs::create_directories(home_);
    for (const char* file : {"TARNWICK.RSR", "ASIPORT.RSR", papers_name, preferences_name})
      fs::copy_file(fs::path(TARNWICK_BINARY_DIR) / file, home_ / file);
  }

  std::string path(const std::string& name) const { return (home_ / name).string(); }

  // Runs the program on the script with the further arguments; the exit status. What it wrote
  // to standard error is in errors().
  int run(const std::string& script, const std::string& arguments = "--screen 640x480") const {
    std::ofstream(home_ / "script.txt") << script;
    const std::string command = "TARNWICK_HOME='" + home_.string() + "' " + TARNWICK_BINARY_DIR + "/tarnwick " +
                                arguments + " --script '" + path("script.txt") + "' 2>'" + path("errors.txt") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errors() const { return read_file(home_ / "errors.txt"); }

  fs::path home_;
};

}  // namespace e2e
