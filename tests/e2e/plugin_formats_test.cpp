// File-format plug-ins as a user meets them: a module in the program's folder lists its reader
// in File > Import and its writer in File > Export; choosing the reader asks for a file of its
// type and the module reads the chosen file; the writer offers the front image's name.
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/e2e/program_folder.h"
#include "tests/e2e/test_module_log.h"

namespace {

using namespace e2e;

// Each test gets the format module copied into its program folder as "Test Formats.ARP", a
// two-line notes.txt for the reader to read, and a module log constructed over that folder.
class PluginFormats : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    fs::copy_file(fs::path(TARNWICK_BINARY_DIR) / "tests/plugins/modules/format_module.so", home_ / "Test Formats.ARP");
    std::ofstream(home_ / "notes.txt") << "the notes of the scan\nsecond line\n";
    log_.emplace(home_);
    // The run's command inherits this process's environment, so the variable is cleared to keep a
    // value set outside the test from reaching the program.
    unsetenv("TARNWICK_TEST_MODULE_ANSWERS");
  }
  void TearDown() override {
    // Resetting the log here means each test constructs a fresh one in SetUp.
    log_.reset();
  }
  std::optional<test_module_log> log_;
};

TEST_F(PluginFormats, TheReaderReadsTheChosenFileAndTheWriterOffersTheImagesName) {
  const std::string script =
      "list-menus " + path("menus.txt") + "\n"
      "menu \"File\" \"Import\" \"Test Reader\"\nidle\n"
      "shot " + path("import.ppm") + "\n"
      "type \"" + path("notes.txt") + "\"\nkey return\nidle\n"
      "menu \"File\" \"New Image...\"\nidle\ntype \"120\"\nkey tab\ntype \"90\"\nkey return\nidle\n"
      "menu \"File\" \"Save As...\"\nidle\ntype \"" + path("Scan.final.rif") + "\"\nkey return\nidle\n"
      "menu \"File\" \"Export\" \"Test Scan\"\nidle\n"
      "shot " + path("export.ppm") + "\n"
      "key return\nidle\nquit\nidle\nkey return\n";
  ASSERT_EQ(run(script), 0) << errors();

  const std::string menus = read_file(home_ / "menus.txt");
  // Each listed item gives two numbers and then its menu titles; the same two numbers pick the
  // item in the script's "menu" and "try-menu" commands.
  EXPECT_NE(menus.find("37 3 \"File\" \"Import\" \"Test Reader\""), std::string::npos) << menus;
  EXPECT_NE(menus.find("37 4 \"File\" \"Import\" \"Test Scan\""), std::string::npos) << menus;
  EXPECT_EQ(menus.find("Test Importer"), std::string::npos) << "an importer has no item";
  EXPECT_NE(menus.find("38 1 \"File\" \"Export\" \"Test Scan\""), std::string::npos) << menus;
  EXPECT_EQ(menus.find("No Export Modules"), std::string::npos);

  const std::string log = log_->text();
  // The reader is called with Get and then Go on the chosen file, and both calls see its first
  // line; the module is unloaded afterwards.
  EXPECT_NE(log.find("Get reference=1 option=1 file=notes.txt first=the notes of the scan\n"
                     "Go reference=1 option=1 file=notes.txt first=the notes of the scan\nUnload\n"),
            std::string::npos)
      << log;
  // Saved as "Scan.final.rif", the document is offered to the writer as "Scan.final": only the
  // last extension is dropped.
  EXPECT_NE(log.find("Go reference=3 option=2 file=Scan.final first=\n"), std::string::npos) << log;
  EXPECT_EQ(read_file(home_ / "Scan.final"), "written by the test module\n");
}

TEST_F(PluginFormats, WithoutWritersExportShowsItsOwnDimmedItem) {
  fs::remove(home_ / "Test Formats.ARP");
  ASSERT_EQ(run("list-menus " + path("menus.txt") + "\ntry-menu 38 1\nquit\n"), 0) << errors();
  const std::string menus = read_file(home_ / "menus.txt");
  EXPECT_NE(menus.find("38 1 \"File\" \"Export\" \"No Export Modules\""), std::string::npos) << menus;
  // Without the module, Import has no third item.
  EXPECT_EQ(menus.find("\n37 3 "), std::string::npos) << menus;
  // An exit status of 2 means the script stopped because the dimmed item could not be chosen.
  EXPECT_EQ(run("menu 38 1\nquit\n"), 2) << "the item is dimmed";
}

}  // namespace
