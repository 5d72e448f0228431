// Help through the desktop. The help file is a folder of HTML pages (the help book) in the
// program's folder, under the name string 2177 gives it; WinHelp opens the page that a request
// names with the desktop's opener.
#pragma once

#include <cstdint>
#include <string>

enum : uint32_t { HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_HELPONHELP = 0x0004, HELP_FINDER = 0x000B };
// The context of the keyboard page.
constexpr uint32_t keyboard_help_context = 600;

// The full path of the help file: the program's folder and string 2177.
extern std::string help_file_path;
void init_help_file_path();

// Shows a page (an absolute path); true when it started.
using help_page_opener = bool (*)(const std::string& page);
// The opener WinHelp uses; open_with_desktop until another is set.
void set_help_page_opener(help_page_opener opener);
// Starts xdg-open with the page as its only argument, without a shell.
bool open_with_desktop(const std::string& page);
// Writes the page's path to standard error: a run without a display starts no browser.
bool print_help_page(const std::string& page);

// Called instead of the opener when the page of a request is not in the help book.
void set_missing_help_reporter(void (*report)());

// HELP_FINDER opens the book's index page, HELP_CONTEXT 600 its keyboard page, HELP_HELPONHELP
// its page on using the help; HELP_QUIT closes nothing (the browser is the opener's). False
// when the page is missing (after the report), the request unknown, or the opener failed.
bool WinHelp(const std::string& help_file, uint32_t command, uint32_t data);
