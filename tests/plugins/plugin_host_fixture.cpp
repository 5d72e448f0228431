/*
 * Builds a temporary plugin folder from the built test modules and runs the host's plugin scan on
 * it once for each suite, then gives the tests helpers that read the modules' log and find menu
 * entries. SetUpTestSuite points the file manager at the folder, opens the program's resource file
 * and installs a host whose beep counts into beeps. It then points TARNWICK_TEST_MODULE_LOG beside
 * the folder and scans, keeping the scan's beeps and log lines. SetUp clears the beeps, answers
 * and log before each test, and TearDownTestSuite removes the folder and the log.
 */
#include "tests/plugins/plugin_host_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fileformats/file_type_table.h"
#include "plugins/ai_host.h"
#include "plugins/install_plugins.h"
#include "plugins/plugin_menus.h"
#include "shell/plugin_errors.h"
#include "shell/program_state.h"
#include "toolbox/files.h"
#include "toolbox/host/headless.h"
#include "toolbox/host/host.h"
#include "toolbox/resources.h"

namespace plugin_test {

namespace fs = std::filesystem;

// Reset by SetUp before each test. scan_beeps keeps the count reached once the scan had finished.
int beeps = 0;
int PluginHost::scan_beeps = 0;
std::vector<std::string> PluginHost::scan_log;

namespace {

const fs::path built_modules = fs::path(TARNWICK_BINARY_DIR) / "tests" / "plugins" / "modules";
std::string folder_path;
short volume = 0;
host_ops counting_host;

// Beside the folder, not in it: a file made in a folder while it is walked moves the walk.
std::string log_path() { return folder_path.substr(0, folder_path.size() - 1) + ".log"; }

void copy_module(const char* built, const std::string& name) {
  // Overwriting lets one built module be copied under several names.
  fs::copy_file(built_modules / built, folder_path + name, fs::copy_options::overwrite_existing);
}

void lay_out_folder() {
  char pattern[] = "/tmp/tarnwick-plugins-XXXXXX";
  // mkdtemp replaces the X's in place. A failed ASSERT here returns from this function only.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // The trailing '/' is what log_path strips, so "/tmp/tarnwick-plugins-ab12cd/" logs to
  // "/tmp/tarnwick-plugins-ab12cd.log".
  folder_path = std::string(pattern) + "/";
  fs::create_directories(folder_path + "Sub");
  copy_module("format_module.so", "Test Formats.ARP");
  copy_module("many_formats_module.so", "Many One.ARP");
  copy_module("many_formats_module.so", "Many Two.ARP");
  copy_module("unversioned_module.so", "Unversioned.ARP");
  copy_module("format_module.so", "~Hidden Formats.ARP");
  copy_module("format_module.so", "A module name too long for its field of the entry.ARP");
  copy_module("escaping_module.so", "Escaping.ARP");
  copy_module("resource_file_module.so", "Sub/Texts.ARP");
  ASSERT_EQ(create_resource_file_at(folder_path + "Sub/Module Texts"), noErr);
  // Half a module: its tables point past its end.
  const auto size = fs::file_size(built_modules / "format_module.so");
  copy_module("format_module.so", "Damaged.ARP");
  fs::resize_file(folder_path + "Damaged.ARP", size / 2);
  // A file in the folder that is not a module.
  std::ofstream(folder_path + "notes.txt") << "the first line of the notes\nand the second\n";
}

}  // namespace

const std::string& folder() { return folder_path; }
short folder_volume() { return volume; }

// The file is removed after it is read, so the next call sees only newer lines. A missing file
// gives an empty list.
std::vector<std::string> take_log() {
  std::vector<std::string> lines;
  std::ifstream in(log_path());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  fs::remove(log_path());
  return lines;
}

void set_answers(const std::string& answers) { setenv("TARNWICK_TEST_MODULE_ANSWERS", answers.c_str(), 1); }

std::string text(const uint8_t* pstring) { return std::string(reinterpret_cast<const char*>(pstring + 1), pstring[0]); }

namespace {
template <typename Visit>
void each_entry(Visit visit) {
  // Each ring node is cast to the record it starts. The walk stops at the list head or at a null
  // link.
  for (plugin_menu_list* list : {&acquire_list, &export_list})
    for (ring_node* node = list->entries.next; node && node != &list->entries; node = node->next)
      visit(reinterpret_cast<ai_plug_in_record*>(node));
}
}  // namespace

ai_plug_in_record* entry_titled(const std::string& title, int n) {
  ai_plug_in_record* found = nullptr;
  each_entry([&](ai_plug_in_record* entry) {
    // n counts down on each matching title, so n = 1 skips the first match and takes the second.
    // Fewer matches give nullptr.
    if (!found && text(entry->title) == title && n-- == 0) found = entry;
  });
  return found;
}

int entries_titled_with(const std::string& prefix) {
  int count = 0;
  each_entry([&](ai_plug_in_record* entry) { count += text(entry->title).starts_with(prefix); });
  return count;
}

std::string module_copy(const std::string& name) { return folder_path + name; }

void PluginHost::SetUpTestSuite() {
  lay_out_folder();
  init_file_manager(folder_path, folder_path);
  register_program_file_types();
  app_resource_file = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
  ASSERT_GT(app_resource_file, 0);
  counting_host = *headless_host();
  counting_host.beep = [] { ++beeps; };
  host_set(&counting_host);
  plugin_errors_quiet = true;
  setenv("TARNWICK_TEST_MODULE_LOG", log_path().c_str(), 1);
  set_answers("");
  WDPBRec here{};
  ASSERT_EQ(PBHGetVol(&here, false), noErr);
  volume = here.ioWDVRefNum;
  // The modules log while they start up, so the log variable and the empty answers must be set
  // before this.
  install_plugins();
  start_ai_plugins_in(volume, here.ioWDDirID);
  scan_beeps = beeps;
  // The scan's lines are taken here, so the tests' own logs start empty.
  scan_log = take_log();
}

void PluginHost::TearDownTestSuite() {
  CloseResFile(app_resource_file);
  fs::remove_all(folder_path);
  fs::remove(log_path());
}

void PluginHost::SetUp() {
  beeps = 0;
  set_answers("");
  // Discards lines left by the previous test.
  take_log();
}

}  // namespace plugin_test
