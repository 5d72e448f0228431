// A test program that ends in the middle of a test (through the program's own ExitToShell, say)
// must not pass with the tests after it never run: such an end fails with the test's name. A
// death test's child process ends on purpose and is left alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string running_test;  // empty between tests

void fail_if_inside_a_test() {
  if (running_test.empty() || testing::internal::InDeathTestChild()) return;
  std::fprintf(stderr, "the program ended inside %s\n", running_test.c_str());
  std::_Exit(1);
}

class ending_guard : public testing::EmptyTestEventListener {
  // Registered once the program runs, so that the exit runs it before anything made at start-up
  // is destroyed.
  void OnTestProgramStart(const testing::UnitTest&) override { std::atexit(fail_if_inside_a_test); }
  void OnTestStart(const testing::TestInfo& test) override {
    running_test = std::string(test.test_suite_name()) + "." + test.name();
  }
  void OnTestEnd(const testing::TestInfo&) override { running_test.clear(); }
};

[[maybe_unused]] const bool guard_installed = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ending_guard);
  return true;
}();

}  // namespace
