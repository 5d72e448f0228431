// The log the project's test plug-in modules write their calls to: a file beside the test's
// program folder, named to them through TARNWICK_TEST_MODULE_LOG while the object lives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/program_folder.h"

namespace e2e {

class test_module_log {
 public:
  explicit test_module_log(const std::filesystem::path& home) : path_(home.string() + ".log") {
    std::filesystem::remove(path_);
    setenv("TARNWICK_TEST_MODULE_LOG", path_.c_str(), 1);
  }
  ~test_module_log() {
    unsetenv("TARNWICK_TEST_MODULE_LOG");
    std::filesystem::remove(path_);
  }
  test_module_log(const test_module_log&) = delete;
  test_module_log& operator=(const test_module_log&) = delete;

  std::string text() const { return read_file(path_); }

 private:
  std::string path_;
};

}  // namespace e2e
