// A program folder with plug-in modules in it, scanned once for the tests of a program: the
// test modules copied in as .ARP files (good ones, and ones the host must pass over), the
// program's string lists open, messages counted as beeps, and the modules' calls logged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/plugin_records.h"

namespace plugin_test {

extern int beeps;

// The folder (a path ending in '/') and its working directory.
const std::string& folder();
short folder_volume();
// The lines the modules logged since the last call, and the log emptied.
std::vector<std::string> take_log();
// The answers the modules give ("Get=STOP Unload=DBUG"); empty: 0 to every call.
void set_answers(const std::string& answers);
// The listed entry with that title; none when there is none. The n-th one (from 0) when the
// title is listed more than once.
ai_plug_in_record* entry_titled(const std::string& title, int n = 0);
int entries_titled_with(const std::string& prefix);
std::string text(const uint8_t* pstring);
// The folder's path of a module copied in.
std::string module_copy(const std::string& name);

class PluginHost : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  // The beeps and the log of the start-up scan.
  static int scan_beeps;
  static std::vector<std::string> scan_log;
};

}  // namespace plugin_test
