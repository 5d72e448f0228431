// What script commands about windows, menus and documents need from the managers that own
// them. The Window and Menu Managers and the document code fill these in; a command whose
// resolver is missing fails with the reason given by script_resolver_missing.
#pragma once

#include <string>
#include <vector>

#include "toolbox/host/script.h"
#include "toolbox/types.h"

struct GrafPort;

// A heading of a palette's menu bar, in global coordinates: the rectangle a press opens its
// menu from, and the top-left point where the menu pops up.
struct script_menu_heading {
  int16_t menu_id;
  Rect heading;
  Point popup;
};

struct script_resolvers {
  // The global position of the content's top-left pixel of the window with the title, or of
  // the front window when title is none.
  bool (*window_content_origin)(const char* title, Point* origin, std::string* reason) = nullptr;
  bool (*window_is_open)(const char* title) = nullptr;
  // A menu command chooses as a hand does, in two steps. press_menu presses on the title in the
  // menu bar, or the heading in a shown palette's menu bar, that leads to the item; the program adjusts its menus when it sees the press.
  // choose_menu, once the program tracks the menus, moves down to the item (by menu title and
  // item texts along the submenus, or by menu id and item number) and releases there; it fails
  // when the item is missing or disabled then; for try-menu a disabled item is not an error: the
  // mouse is released on the title, choosing nothing.
  bool (*press_menu)(const script_command& command, std::string* reason) = nullptr;
  bool (*choose_menu)(const script_command& command, std::string* reason) = nullptr;
  // Writes every item that a choice can reach, one a line: those of the shown palettes' menu bars
  // first, then the menu bar's, submenus too: menu id, item number, then the menu's title and the
  // item texts along the way, quoted.
  bool (*write_menu_list)(const char* file, std::string* reason) = nullptr;
  // Appends the headings of the menu bars that the shown palettes show now. A menu command
  // reaches their menus as it reaches the menu bar's, pressing on the heading.
  void (*palette_menu_headings)(std::vector<script_menu_heading>* headings) = nullptr;
  // The window of the palette numbered n ("palette:n" in a script), none when there is none.
  GrafPort* (*palette_window)(int16_t number) = nullptr;
  // Writes the composited image of the document of the window (front when title is none).
  bool (*save_document_pixels)(const char* title, const char* file, std::string* reason) = nullptr;
};

script_resolvers& the_script_resolvers();
