#include "shell/new_items.h"

#include <cstdio>

#include "shell/pstrings.h"
#include "toolbox/resources.h"

int16_t new_item_counter = 1;

namespace {
constexpr short base_name_list = 1;
constexpr short base_name_item = 6;
}  // namespace

void new_item_name(Str255 name) {
  Str255 base;
  GetIndString(base, base_name_list, base_name_item);
  p_to_cstr(base);
  char text[300];
  std::snprintf(text, sizeof text, "%s-%d", reinterpret_cast<const char*>(base), int(new_item_counter));
  c_to_pstr(text);
  copy_pstring(name, reinterpret_cast<const unsigned char*>(text));
  ++new_item_counter;
}
