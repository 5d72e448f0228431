// What script commands about windows, menus and documents need from the managers that own
// them. The Window and Menu Managers and the document code fill these in; a command whose
// resolver is missing fails with the reason given by script_resolver_missing.
#pragma once

#include <string>
#include <vector>

#include "toolbox/types.h"

struct script_resolvers {
  // The global position of the content's top-left pixel of the window with the title, or of
  // the front window when title is none.
  bool (*window_content_origin)(const char* title, Point* origin, std::string* reason) = nullptr;
  bool (*window_is_open)(const char* title) = nullptr;
  // Chooses a menu item by menu title and item text (then the texts of items in its submenus),
  // or by menu id and item number.
  bool (*choose_menu_by_name)(const char* menu, const std::vector<std::string>& items, std::string* reason) = nullptr;
  bool (*choose_menu_by_number)(int16_t menu, int16_t item, std::string* reason) = nullptr;
  // Writes the composited image of the document of the window (front when title is none).
  bool (*save_document_pixels)(const char* title, const char* file, std::string* reason) = nullptr;
};

script_resolvers& the_script_resolvers();
