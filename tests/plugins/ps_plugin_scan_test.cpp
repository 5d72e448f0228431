// The filter and acquire entries a plug-ins folder lists: the property lists and the older
// resources of modules (those damaged or made for another program are passed over), the filter
// menus' order and categories, the folder stored in the preferences and walked at start-up.
#include "plugins/photoshop/ps_plugin_scan.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fileformats/file_type_table.h"
#include "plugins/photoshop/ps_filter_menus.h"
#include "plugins/photoshop/ps_host_procs.h"
#include "plugins/photoshop/ps_old_style_resources.h"
#include "plugins/photoshop/ps_plugin_folder.h"
#include "plugins/photoshop/ps_plugin_runs.h"
#include "plugins/pipl.h"
#include "plugins/plugin_menus.h"
#include "shell/messages.h"
#include "shell/program_state.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"

namespace {

namespace fs = std::filesystem;

// The same four-character kind is also what pipl_filter uses when no kind is given.
constexpr uint32_t filter_kind = four_cc("8BFM");
const fs::path scan_built_modules = fs::path(TARNWICK_BINARY_DIR) / "tests" / "plugins" / "modules";
// Kept at namespace scope because the captureless recorder lambda can reach only globals.
std::vector<int16_t> scan_messages;

// Returns a marker string instead of reading from a null menu; the item text comes back as a
// length-prefixed string and is turned into std::string.
std::string item_text(int16_t menu_id, int16_t item) {
  Str255 text;
  MenuHandle menu = GetMenuHandle(menu_id);
  if (menu == nullptr) return "(no menu)";
  GetMenuItemText(menu, item, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class PsPluginScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so pattern holds the new folder's name afterwards; the
    // file manager is then rooted there.
    char pattern[] = "/tmp/tarnwick-ps-plugins-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = std::string(pattern) + "/";
    init_file_manager(folder_, folder_);
    register_program_file_types();
    // The program's resource file must open with a positive reference number, and it stays the
    // current resource file except where a test switches away from it.
    app_resource_file = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(app_resource_file, 0);
    set_up_plugin_menus();
    // The filter menus are reset so that counts such as filter_entry_total and last_filter_menu
    // start afresh in each test.
    reset_filter_menus();
    scan_messages.clear();
    static const message_presenter recorder{[](int16_t n) -> int16_t {
                                              scan_messages.push_back(n);
                                              return 1;
                                            },
                                            [](const char*) {}};
    set_message_presenter(&recorder);
  }
  void TearDown() override {
    set_message_presenter(nullptr);
    // -1 means no test opened a preferences file, and the field is put back to -1 so the next test
    // does not close a stale reference.
    if (preferences_file != -1) CloseResFile(preferences_file);
    preferences_file = -1;
    CloseResFile(app_resource_file);
    fs::remove_all(folder_);
  }

  // Registers the entries of a module made of the resources and exports, as the scan does.
  static void register_module(const std::vector<plugin_resource>& resources, std::vector<std::string> exports = {}) {
    module_image image;
    image.resources = write_plugin_resources(resources);
    image.exports = std::move(exports);
    std::vector<plugin_resource_view> views;
    ASSERT_TRUE(list_plugin_resources(image.resources, &views));
    const uint8_t name[] = "\011Test.8BF";
    for (const plugin_resource_view& view : views) {
      // PiMI resources give no entry of their own; every other type is mapped to a class, and
      // anything unrecognised is treated as a filter.
      if (view.type == "PiMI") continue;
      const uint32_t cls = view.type == "PIPL"    ? four_cc("PiPL")
                           : view.type == "_8BAM" ? four_cc("8BAM")
                           : view.type == "_8BEM" ? four_cc("8BEM")
                                                  : four_cc("8BFM");
      // A named resource takes its id from the number in its name, read with std::stoi, and an
      // unnamed one uses its own id.
      register_ps_plugin(image, int16_t(view.name.empty() ? view.id : std::stoi(view.name)), cls, view.data, name, 0);
    }
  }
  static plugin_resource pipl_filter(int16_t id, const std::string& name, const std::string& category,
                                     uint32_t kind = filter_kind) {
    // Each resource carries a kind, a name, a category, a version of 1 and a wx86 entry point
    // called "main".
    return {"PIPL", id, "", write_pipl({pipl_word(four_cc("kind"), kind), pipl_pstring(four_cc("name"), name),
                                        pipl_pstring(four_cc("catg"), category), pipl_word(four_cc("vers"), 1),
                                        pipl_cstring(four_cc("wx86"), "main")})};
  }
  // The resource ids of a filter menu's entries in item order.
  static std::vector<std::string> items_of(int16_t menu_id) {
    std::vector<std::string> texts;
    plugin_menu_list* list = filter_list(menu_id);
    if (list == nullptr) return texts;
    for (int16_t item = 1; item <= list->item_count; ++item) {
      plugin_entry* entry = entry_with_item(list, item);
      // An item with no entry shows up as "-1" rather than being left out.
      texts.push_back(std::to_string(entry ? entry->resource_id : -1));
    }
    return texts;
  }
  std::string folder_;
};

TEST_F(PsPluginScanTest, FiltersAreSortedByNameWithTheirNamesMadeSafeForAMenu) {
  register_module({pipl_filter(1, "Sharpen", ""), pipl_filter(2, "Blur/Sharpen (Fast)", ""),
                   pipl_filter(3, "Add Noise", "")});
  EXPECT_EQ(filter_entry_total, 3);
  // The resource ids come in name order, and the menu text turns '/' into ':' and each parenthesis
  // into a space.
  EXPECT_EQ(items_of(60), (std::vector<std::string>{"3", "2", "1"}));
  attach_filter_menus();
  EXPECT_EQ(item_text(60, 1), "Add Noise");
  EXPECT_EQ(item_text(60, 2), "Blur:Sharpen  Fast ");
  EXPECT_EQ(item_text(60, 3), "Sharpen");
}

TEST_F(PsPluginScanTest, CategoriesShareTheirMenuAndATwentiethGoesToTheFilterMenu) {
  register_module({pipl_filter(1, "Oil", "&Artistic"), pipl_filter(2, "Chalk", "Artistic")});
  // The ampersand is taken out before categories are compared, so "&Artistic" and "Artistic" share
  // menu 61.
  EXPECT_EQ(last_filter_menu, 61);
  EXPECT_EQ(items_of(61), (std::vector<std::string>{"2", "1"}));
  for (int16_t i = 0; i < 19; ++i) register_module({pipl_filter(int16_t(10 + i), "F", "Category " + std::to_string(i))});
  // The nineteen new categories fill menus 62 to 79 with ids 10 to 27, and the one left over, id
  // 28, falls back to menu 60.
  EXPECT_EQ(last_filter_menu, 79);
  EXPECT_EQ(items_of(60), (std::vector<std::string>{"28"}));
  EXPECT_EQ(filter_entry_total, 21);
}

TEST_F(PsPluginScanTest, OlderModulesAreListedOnlyForThisProgramAndWithTheirEntryPoint) {
  struct module_case {
    uint32_t signature;
    bool exported;
    bool listed;
  };
  // Each case pairs a signature and whether the module exports its entry point with whether it
  // should be listed; 8BIM, or no export, gives no entry.
  const module_case cases[] = {{four_cc("QJW9"), true, true},
                               {four_cc("    "), true, true},
                               {four_cc("8BIM"), true, false},
                               {four_cc("QJW9"), false, false}};
  int16_t id = 100;
  int listed = 0;
  for (const module_case& c : cases) {
    register_module(write_old_style_resources("_8BFM", id, "Old", "", c.signature),
                    c.exported ? std::vector<std::string>{"ENTRYPOINT" + std::to_string(id)} : std::vector<std::string>{});
    listed += c.listed;
    // The running total should grow only for the listed cases.
    EXPECT_EQ(filter_entry_total, listed) << id;
    ++id;
  }
  plugin_entry* entry = entry_with_item(filter_list(60), 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->record_kind, record_kind_resource_module);
  // An older-style entry is a resource module with version 4 and no entry name.
  EXPECT_EQ(entry->version, 4u);
  EXPECT_EQ(reinterpret_cast<plug_in_record*>(entry)->has_entry_name, 0);
}

TEST_F(PsPluginScanTest, DamagedOlderResourcesAreCutAnywhereWithoutHarm) {
  const std::vector<plugin_resource> whole = write_old_style_resources("_8BFM", 5, "Cut", "Cuts", four_cc("QJW9"));
  // Every possible cut of the first two resources, from empty up to one byte short of whole, is
  // tried, and none of them may list an entry.
  for (size_t piece = 0; piece < 2; ++piece)
    for (size_t length = 0; length < whole[piece].data.size(); ++length) {
      std::vector<plugin_resource> cut = whole;
      cut[piece].data.resize(length);
      register_module(cut, {"ENTRYPOINT5"});
      EXPECT_EQ(filter_entry_total, 0) << piece << " " << length;
    }
  register_module(whole, {"ENTRYPOINT5"});
  EXPECT_EQ(filter_entry_total, 1);
}

TEST_F(PsPluginScanTest, AModuleWithBothKindsOfResourceGivesTwoEntriesAndAcquireAndExportGetTheirLists) {
  std::vector<plugin_resource> both = write_old_style_resources("_8BFM", 7, "Old", "", four_cc("QJW9"));
  both.push_back(pipl_filter(7, "New", ""));
  register_module(both, {"ENTRYPOINT7", "main"});
  EXPECT_EQ(filter_entry_total, 2);

  const int16_t acquired = acquire_list.item_count, exported = export_list.item_count;
  register_module({pipl_filter(1, "Scanner", "", four_cc("8BAM")), pipl_filter(2, "Printer", "", four_cc("8BEM"))});
  // Acquire and export entries go to their own lists and leave the filter total unchanged.
  EXPECT_EQ(acquire_list.item_count, acquired + 1);
  EXPECT_EQ(export_list.item_count, exported + 1);
  EXPECT_EQ(filter_entry_total, 2);
  // An export is listed, never run.
  plugin_entry* printer = entry_with_item(&export_list, export_list.item_count);
  ASSERT_NE(printer, nullptr);
  // Running the export's menu item returns 1, as a failed run does.
  EXPECT_EQ(run_plugin_menu_item(export_which, export_list.item_count, export_menu, nullptr), 1);
}

TEST_F(PsPluginScanTest, AmpersandsAreTakenOut) {
  // The first byte is the length, 11. Every ampersand is removed, both of a doubled pair among
  // them, so the space on each side of "&&" remains.
  Str255 text = "\013&Art && Ink";
  strip_ampersands(text);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "Art  Ink");
}

TEST_F(PsPluginScanTest, TheStoredFolderIsWalkedAtStartUpAndDamagedFilesArePassedOver) {
  fs::create_directories(folder_ + "Plug-ins/More");
  fs::copy_file(scan_built_modules / "ps_invert_filter.so", folder_ + "Plug-ins/Invert.8BF");
  fs::copy_file(scan_built_modules / "ps_old_style_filter.so", folder_ + "Plug-ins/More/Old.8BF");
  fs::copy_file(scan_built_modules / "ps_acquire.so", folder_ + "Plug-ins/Scanner.8BA");
  // Besides two good filters in different folders and an acquire module, the folder holds a text
  // file and a truncated module, and neither of these may be listed or show a message.
  std::ofstream(folder_ + "Plug-ins/Notes.8BF") << "not a module";
  fs::copy_file(scan_built_modules / "ps_invert_filter.so", folder_ + "Plug-ins/Half.8BF");
  fs::resize_file(folder_ + "Plug-ins/Half.8BF", fs::file_size(folder_ + "Plug-ins/Half.8BF") / 2);

  // No folder stored: nothing is asked and nothing listed.
  const int16_t acquired = acquire_list.item_count;
  // No PGIN resource exists yet, so the scan finds no folder.
  start_photoshop_plugins();
  EXPECT_EQ(filter_entry_total, 0);

  ASSERT_EQ(create_resource_file_at(folder_ + "Preferences"), noErr);
  preferences_file = open_resource_file_at(folder_ + "Preferences", fsRdWrPerm);
  ASSERT_NE(preferences_file, -1);
  // The slot holds the folder's path as a length byte followed by its characters, zero-padded to
  // folder_slot_size; it is stored as PGIN resource 0 in the preferences file.
  uint8_t slot[folder_slot_size] = {};
  const std::string path = folder_ + "Plug-ins/";
  slot[0] = uint8_t(path.size());
  std::memcpy(slot + 1, path.data(), path.size());
  Handle stored = NewHandle(folder_slot_size);
  std::memcpy(*stored, slot, folder_slot_size);
  UseResFile(preferences_file);
  AddResource(stored, four_cc("PGIN"), 0, reinterpret_cast<ConstStr255Param>("\0"));
  UpdateResFile(preferences_file);
  // The program's resource file is made current again so later resource lookups search it first.
  UseResFile(app_resource_file);

  start_photoshop_plugins();
  EXPECT_TRUE(plugin_folder_set());
  EXPECT_NE(ps_plugins_directory, 0);
  // Two filters are listed, Invert and the older module found in the subfolder, and the acquire
  // list gains Scanner.
  EXPECT_EQ(filter_entry_total, 2);
  EXPECT_EQ(last_filter_menu, 61);  // Invert's category, Test
  EXPECT_EQ(items_of(60), (std::vector<std::string>{"7"}));  // the older module, without a category
  EXPECT_EQ(acquire_list.item_count, acquired + 1);
  EXPECT_TRUE(scan_messages.empty());

  // An entry whose module lacks its entry point shows message 53 and runs nothing.
  auto* old = reinterpret_cast<plug_in_record*>(entry_with_item(filter_list(60), 1));
  ASSERT_NE(old, nullptr);
  // Resource id 9 makes the entry look up an entry point the module does not have, so the run
  // returns 1 and shows message 53.
  old->head.resource_id = 9;
  EXPECT_EQ(run_ps_entry(old, 60, 1, nullptr), 1);
  EXPECT_EQ(scan_messages, std::vector<int16_t>{53});
}

}  // namespace
