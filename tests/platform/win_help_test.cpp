/*
 * Tests how help requests are routed: frame menu commands and WinHelp calls become page opens in
 * an HTML help book that sits at the help file's path. The page opener, the missing-help reporter
 * and the about command are swappable hooks. SetUp points them at counters, and TearDown restores
 * the desktop opener and clears the others so that no hook carries over into another case. One
 * case runs the real desktop opener against a scripted xdg-open to see how the page path is
 * passed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win32/frame_command.h"
#include "platform/win32/win_help.h"
#include "toolbox/host/program_folder.h"

namespace {
namespace fs = std::filesystem;

std::vector<std::string> opened;
int missing_reports = 0;
int about_runs = 0;

bool record_page(const std::string& page) {
  opened.push_back(page);
  return true;
}

// A help book of the three pages in a folder of the test's own.
class HelpRequests : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each case gets its own folder under the build tree, named after the case and cleared first,
    // so leftovers from an earlier run do not count.
    folder_ = fs::path(TARNWICK_BINARY_DIR) / "win_help" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder_);
    book_ = folder_ / "TARNWICK.HLP";
    // The book is a folder named like the help file, with the pages inside it.
    fs::create_directories(book_);
    for (const char* page : {"index.html", "keyboard.html", "using_help.html"}) std::ofstream(book_ / page) << "<p>";
    help_file_path = book_.string();
    opened.clear();
    missing_reports = about_runs = 0;
    set_help_page_opener(record_page);
    set_missing_help_reporter([] { ++missing_reports; });
    set_frame_about_command([] { ++about_runs; });
  }
  void TearDown() override {
    set_help_page_opener(open_with_desktop);
    set_missing_help_reporter(nullptr);
    set_frame_about_command(nullptr);
    help_file_path.clear();
  }

  fs::path folder_, book_;
};

TEST_F(HelpRequests, EachHelpCommandOpensItsPage) {
  struct routed {
    uint16_t id;
    const char* page;  // none: no page opens
  };
  const routed cases[] = {
      {frame_help_index, "index.html"},
      {frame_help_keyboard, "keyboard.html"},
      {frame_using_help, "using_help.html"},
      {frame_about, nullptr},
  };
  for (const routed& c : cases) {
    opened.clear();
    EXPECT_TRUE(frame_command(c.id)) << c.id;
    if (c.page) {
      ASSERT_EQ(opened.size(), 1u) << c.id;
      // The expected path is compared in canonical form, so the opener must receive the fully
      // resolved page path.
      EXPECT_EQ(fs::path(opened[0]), fs::canonical(book_ / c.page));
    } else {
      EXPECT_TRUE(opened.empty()) << c.id;
    }
  }
  EXPECT_EQ(about_runs, 1);
  EXPECT_EQ(missing_reports, 0);
  // An id the frame does not handle goes on to the default procedure.
  EXPECT_FALSE(frame_command(0x82));
  EXPECT_TRUE(opened.empty());
}

TEST_F(HelpRequests, RequestsWithoutAPageOpenNothing) {
  // HELP_QUIT succeeds with nothing to open. A context id with no page (601) fails quietly,
  // without the missing-help message.
  EXPECT_TRUE(WinHelp(help_file_path, HELP_QUIT, 0));
  EXPECT_FALSE(WinHelp(help_file_path, HELP_CONTEXT, 601));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(missing_reports, 0);
}

// A missing book, or a page that is not a file, gives the message and starts nothing.
TEST_F(HelpRequests, AMissingPageIsReportedAndNothingStarts) {
  fs::remove(book_ / "keyboard.html");
  // A folder in place of the page file counts as a missing page.
  fs::create_directory(book_ / "keyboard.html");
  EXPECT_FALSE(WinHelp(help_file_path, HELP_CONTEXT, keyboard_help_context));
  fs::remove_all(book_);
  EXPECT_FALSE(WinHelp(help_file_path, HELP_FINDER, 0));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(missing_reports, 2);
}

// The desktop's opener gets the page as one argument, however the path reads: an xdg-open of
// the test's own, first on the search path, writes down what it was given.
TEST_F(HelpRequests, TheDesktopOpenerGetsThePageAsOneArgument) {
  const fs::path odd_book = folder_ / "my help; $HOME 'book'";
  fs::create_directories(odd_book);
  std::ofstream(odd_book / "index.html") << "<p>";
  const fs::path bin = folder_ / "bin", log = folder_ / "arguments.txt";
  fs::create_directories(bin);
  // The script writes each argument it got on its own line, so a path that had been split into
  // several arguments would show up as several lines.
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << log.string()
                                  << "'\n";
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  // The script's folder goes first on PATH so that it is found before any other xdg-open. PATH is
  // restored right after the call.
  setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);
  set_help_page_opener(open_with_desktop);
  const bool started = WinHelp(odd_book.string(), HELP_FINDER, 0);
  setenv("PATH", saved.c_str(), 1);
  ASSERT_TRUE(started);
  int status = 0;
  // The opener runs as a child process. Waiting for it makes sure the log is written before it is
  // read.
  ASSERT_GT(wait(&status), 0);
  std::ifstream file(log);
  const std::string arguments{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_EQ(arguments, fs::canonical(odd_book / "index.html").string() + "\n");
}

TEST(HelpBook, TheBuildShipsThePagesBesideTheProgram) {
  program_folder_init("");
  init_help_file_path();
  for (const char* page : {"index.html", "keyboard.html", "using_help.html"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(help_file_path) / page)) << page;
  // Cleared here, as the fixture's TearDown does, so that the path does not leak into other cases.
  help_file_path.clear();
}
}  // namespace
