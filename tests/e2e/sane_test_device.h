// A program folder whose scanner library finds its test backend (two virtual devices) and
// nothing else, with the library's own command-line scan to compare against.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/pnm_image.h"

namespace e2e {

// The test backend leaks a few bytes of its configuration each time the library unloads it: the
// program's runs here do not look for leaks.
class SaneTestDeviceTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    const char* options = std::getenv("ASAN_OPTIONS");
    saved_options_ = options ? options : "";
    setenv("ASAN_OPTIONS", (saved_options_ + (saved_options_.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  }
  void TearDown() override {
    setenv("ASAN_OPTIONS", saved_options_.c_str(), 1);
    ProgramFolderTest::TearDown();
  }
  void configure(bool three_pass, int depth) {
    std::ofstream(sane_folder() / "dll.conf") << "test\n";
    std::ofstream(sane_folder() / "test.conf") << "number_of_devices 2\nmode Color\ndepth " << depth
                                                << "\ntest-picture \"Color pattern\"\nresolution 50\nthree-pass "
                                                << (three_pass ? "true" : "false") << "\n";
  }
  // The library's own scan of test:0 with the same configuration.
  pnm_image reference_scan() const {
    const std::string command = "SANE_CONFIG_DIR='" + sane_folder().string() +
                                "' scanimage -d test:0 --format=pnm >'" + path("reference.pnm") + "' 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return read_pnm(home_ / "reference.pnm");
  }

 private:
  std::string saved_options_;
};

}  // namespace e2e
