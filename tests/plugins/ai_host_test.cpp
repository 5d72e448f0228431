// The host of file-format modules: which modules of the folder start and what they list, and
// the runs of their entries: the calls in their order, the answers reported or kept quiet.
#include "plugins/ai_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "plugins/ai_file_format_runs.h"
#include "plugins/plugin_menus.h"
#include "plugins/suites/file_format_suite.h"
#include "tests/plugins/plugin_host_fixture.h"
#include "toolbox/events/events.h"
#include "toolbox/host/headless.h"

namespace plugin_test {
namespace {

using lines = std::vector<std::string>;

int count_of(const lines& log, const std::string& line) { return int(std::count(log.begin(), log.end(), line)); }

// A read of notes.txt through the entry.
ai_file_format_message read_message(const ai_plug_in_record* entry) {
  ai_file_format_message message{};
  message.file_format_reference = entry->plugin_reference;
  message.option = ai_option_read;
  message.file.volume = folder_volume();
  const std::string name = "notes.txt";
  message.file.name[0] = uint8_t(name.size());
  std::memcpy(message.file.name + 1, name.data(), name.size());
  return message;
}

const std::string read_line = "reference=1 option=1 file=notes.txt first=the first line of the notes";

TEST_F(PluginHost, GoodModulesStartOnceAndListTheirFormats) {
  // The modules that start: two of 30 formats, the test formats and the one in a sub-folder.
  EXPECT_EQ(count_of(scan_log, "Startup"), 4);
  EXPECT_EQ(count_of(scan_log, "Unload"), 4);
  ai_plug_in_record* reader = entry_titled("Test Reader");
  ai_plug_in_record* importer = entry_titled("Test Importer");
  ai_plug_in_record* scan_reader = entry_titled("Test Scan");
  ASSERT_TRUE(reader && importer && scan_reader);
  EXPECT_EQ(reader->entry_kind, entry_kind_reader);
  EXPECT_EQ(reader->head.has_menu_item, 1);
  EXPECT_EQ(reader->file_type, four_cc("TEXT"));
  EXPECT_EQ(reader->direction, direction_read);
  EXPECT_EQ(importer->entry_kind, entry_kind_importer);
  EXPECT_EQ(importer->head.has_menu_item, 0);
  EXPECT_EQ(text(reader->module_file_name), "Test Formats.ARP");
  EXPECT_STREQ(reader->pipl.entry_name, "test_module_main");
  // Every entry of a module keeps the globals it left at its start, and counts as started.
  EXPECT_NE(reader->globals, nullptr);
  EXPECT_EQ(importer->globals, reader->globals);
  EXPECT_EQ(reader->head.version, started_interface_version);
  EXPECT_EQ(reader->load_count, 0);
  EXPECT_EQ(reader->entry_point, nullptr) << "unloaded once started";

  // Test Scan reads and writes: an item in each menu.
  ai_plug_in_record* writer = reinterpret_cast<ai_plug_in_record*>(entry_with_item(&export_list, 1));
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(text(writer->title), "Test Scan");
  EXPECT_EQ(writer->entry_kind, entry_kind_writer);
  EXPECT_EQ(writer->direction, direction_write);
  // The module in the sub-folder, with its resource file beside it, lists the same formats.
  EXPECT_NE(entry_titled("Test Reader", 1), nullptr);
}

// Items count only entries with an item: the importer between two readers takes none.
TEST_F(PluginHost, ItemsCountOnlyEntriesWithItems) {
  std::vector<std::string> titles;
  for (int16_t item = 1; plugin_entry* entry = entry_with_item(&acquire_list, item); ++item)
    titles.push_back(text(reinterpret_cast<ai_plug_in_record*>(entry)->title));
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Test Importer"), 0);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Test Reader"), 2);
  EXPECT_EQ(acquire_list.item_count, int16_t(titles.size()));
}

TEST_F(PluginHost, ModulesThatCannotBeTrustedOrCalledAreNotListed) {
  // "~Hidden Formats", the name too long, the half module, version 0 and the module whose
  // resource file name leaves its folder: none starts, none lists anything, nothing is shown.
  EXPECT_EQ(entries_titled_with("Test Reader"), 2);
  EXPECT_EQ(entries_titled_with("Test Importer"), 2);
}

// 24 formats of each module of 30 are listed; one message for the first, none for the second.
TEST_F(PluginHost, AModuleOfThirtyFormatsListsTwentyFour) {
  EXPECT_EQ(entries_titled_with("Many "), 2 * max_module_entries);
  EXPECT_NE(entry_titled("Many 24"), nullptr);
  EXPECT_EQ(entry_titled("Many 25"), nullptr);
  EXPECT_EQ(scan_beeps, 1);
}

TEST_F(PluginHost, RunsSendTheirCallsInOrderAndAnswerWhatUnloadAnswers) {
  struct run_case {
    const char* answers;
    lines log;
    ai_result answer;
    int messages;
  };
  const run_case cases[] = {
      {"", {"Reload with globals", "Get " + read_line, "Go " + read_line, "Unload"}, 0, 0},
      {"Get=STOP", {"Reload with globals", "Get " + read_line, "Unload"}, 0, 0},
      {"Go=PARM", {"Reload with globals", "Get " + read_line, "Go " + read_line, "Unload"}, 0, 1},
      {"Unload=DBUG", {"Reload with globals", "Get " + read_line, "Go " + read_line, "Unload"}, AI_DEBUG, 1},
      {"Get=CANT Unload=STOP", {"Reload with globals", "Get " + read_line, "Unload"}, AI_STOP, 1},
  };
  ai_plug_in_record* reader = entry_titled("Test Reader");
  ASSERT_NE(reader, nullptr);
  for (const run_case& c : cases) {
    SCOPED_TRACE(c.answers);
    set_answers(c.answers);
    beeps = 0;
    ai_file_format_message message = read_message(reader);
    EXPECT_EQ(ai_plugin_run(reader, &message), c.answer);
    EXPECT_EQ(take_log(), c.log);
    EXPECT_EQ(beeps, c.messages);
    EXPECT_EQ(reader->load_count, 0);
    EXPECT_EQ(reader->module, nullptr);
  }
}

TEST_F(PluginHost, TheControlKeyAsksForTheAboutBoxAlone) {
  ai_plug_in_record* reader = entry_titled("Test Reader");
  ASSERT_NE(reader, nullptr);
  headless_push_key('a', 0, controlKey);
  ai_file_format_message message = read_message(reader);
  EXPECT_EQ(ai_plugin_run(reader, &message), AI_NO_ERROR);
  FlushEvents(everyEvent, 0);
  EXPECT_EQ(take_log(), (lines{"Reload with globals", "About", "Unload"}));
}

// A registration outside a module's start would describe another module: it is refused.
TEST_F(PluginHost, FormatsAddedOutsideAStartAreRefused) {
  const int16_t before = acquire_list.item_count;
  const uint8_t title[] = {5, 'L', 'a', 't', 'e', 'r'};
  const ai_file_format_data data = {four_cc("LATE"), title};
  EXPECT_EQ(add_file_format(nullptr, "Later", &data, ai_option_read | ai_option_write, nullptr), AI_NO_ERROR);
  EXPECT_EQ(acquire_list.item_count, before);
  EXPECT_EQ(entry_titled("Later"), nullptr);
}

// A module damaged after the start is refused when it is run, with the program's message.
TEST_F(PluginHost, AModuleDamagedSinceItStartedIsRefusedWithAMessage) {
  ai_plug_in_record* reader = entry_titled("Test Reader", 1);
  ASSERT_NE(reader, nullptr);
  ASSERT_EQ(text(reader->module_file_name), "Texts.ARP");
  const std::string path = module_copy("Sub/Texts.ARP"), kept = module_copy("Texts.kept");
  std::filesystem::copy_file(path, kept);
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
  ai_file_format_message message = read_message(reader);
  EXPECT_EQ(ai_plugin_run(reader, &message), AI_NO_MODULE);
  EXPECT_EQ(beeps, 1);
  std::filesystem::remove(path);
  EXPECT_EQ(ai_plugin_send(reader, AI_RELOAD_SELECTOR, nullptr), AI_NO_MODULE);
  EXPECT_TRUE(take_log().empty());
  std::filesystem::rename(kept, path);
  EXPECT_EQ(ai_plugin_acquire(nullptr), AI_BAD_PARAMETER);
  EXPECT_EQ(ai_plugin_release(nullptr), AI_NO_ERROR);
}

// An import by file type goes to the first importer of the type, into the current image.
TEST_F(PluginHost, ImportsByTypeNeedAnImporterOfTheTypeAndAnImage) {
  EXPECT_EQ(import_with_ai_reader(four_cc("TEXT")), AI_BAD_PARAMETER) << "a reader of TEXT, but no importer";
  EXPECT_EQ(import_with_ai_reader(four_cc("TWTI")), AI_NO_DOCUMENT);
  EXPECT_TRUE(take_log().empty());
}

}  // namespace
}  // namespace plugin_test
