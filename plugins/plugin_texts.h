// The texts of the plug-in hosts: items of string list 27.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum : int16_t {
  plugin_category_item = 5,       // the category of file formats
  too_many_entries_text = 7,      // %s the title, %d the most entries a module may register
  export_prompt_item = 10,        // %s the entry's title
  import_name_item = 11,          // %d the document's counter
};

// Item n of string list 27 with its first "%s" replaced by the word, its first "%d" by the
// number and "%%" by "%"; every other character as it stands.
std::string format_plugin_text(int16_t n, std::string_view word, int32_t number);
