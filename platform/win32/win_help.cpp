/*
 * Maps WinHelp requests onto HTML pages of the help book and hands each page to a replaceable
 * opener. A request is looked up in the page table, and its page must resolve through realpath to
 * a regular file before the opener sees it; otherwise the registered reporter runs. The default
 * opener spawns xdg-open and records the child, so later calls can reap it.
 */
#include "platform/win32/win_help.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/win32/string_table.h"
#include "toolbox/host/program_folder.h"

extern char** environ;

std::string help_file_path;

namespace {
help_page_opener opener = open_with_desktop;
void (*report_missing_page)() = nullptr;
// Openers started and not yet ended: reaped on the next request, so none lingers as a zombie.
std::vector<pid_t> running_openers;

struct help_page {
  uint32_t command;
  uint32_t data;  // the context for HELP_CONTEXT; 0 for the others
  const char* name;
};
constexpr help_page pages[] = {
    {HELP_FINDER, 0, "index.html"},
    {HELP_CONTEXT, keyboard_help_context, "keyboard.html"},
    {HELP_HELPONHELP, 0, "using_help.html"},
};

const char* page_name(uint32_t command, uint32_t data) {
  for (const help_page& page : pages)
    if (page.command == command && (command != HELP_CONTEXT || page.data == data)) return page.name;
  return nullptr;
}

void reap_finished_openers() {
  // waitpid returns the pid for an ended child and -1 on error, and both drop the entry; 0 means
  // the child still runs, and it is kept.
  std::erase_if(running_openers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// The page's absolute path, or empty when it is not a file of the book.
std::string existing_page(const std::string& help_file, const char* name) {
  const std::string path = help_file + "/" + name;
  // realpath resolves links and ".." parts, and returns null when the file does not exist.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string page = resolved;
  std::free(resolved);
  struct stat info{};
  if (stat(page.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return page;
}
}  // namespace

void init_help_file_path() { help_file_path = program_folder_path(load_string(text_help_file)); }

void set_help_page_opener(help_page_opener replacement) { opener = replacement; }
void set_missing_help_reporter(void (*report)()) { report_missing_page = report; }

bool open_with_desktop(const std::string& page) {
  reap_finished_openers();
  char program[] = "xdg-open";
  std::string argument = page;
  // posix_spawnp takes writable char pointers, hence the local copies of the name and the page.
  char* arguments[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, arguments, environ) != 0) return false;
  running_openers.push_back(pid);
  return true;
}

bool print_help_page(const std::string& page) {
  std::fprintf(stderr, "tarnwick: help page %s\n", page.c_str());
  return true;
}

bool WinHelp(const std::string& help_file, uint32_t command, uint32_t data) {
  // HELP_QUIT succeeds without doing anything.
  if (command == HELP_QUIT) return true;
  const char* name = page_name(command, data);
  if (name == nullptr) return false;
  const std::string page = existing_page(help_file, name);
  if (page.empty()) {
    if (report_missing_page) report_missing_page();
    return false;
  }
  return opener(page);
}
