/*
 * Resolves the interface font once, on the first use_ui_font call. The name and size strings are
 * read from the string list, and the name is mapped through a fixed table. The pair is cached in a
 * file-level record whose flag stops later calls from reading them again.
 */
#include "shell/ui_font.h"

#include <cstring>

#include "toolbox/quickdraw.h"
#include "toolbox/resources.h"
#include "toolbox/text_utils.h"

namespace {

constexpr int16_t ui_font_list = 31;

struct ui_font_choice {
  bool resolved;
  int16_t font;
  int16_t size;
};
ui_font_choice ui_font;

// The font number of a name of the table (compared with case); geneva for any other.
int16_t font_named(ConstStr255Param name) {
  static constexpr struct {
    const char* name;
    int16_t font;
  } fonts[] = {{"applFont", 1}, {"systemFont", 0}, {"geneva", 3}, {"monaco", 4},
               {"times", 20},   {"helvetica", 21}, {"symbol", 23}};
  // name is a Pascal string with its length in byte 0, so the lengths are compared before the
  // bytes.
  for (const auto& f : fonts)
    if (name[0] == std::strlen(f.name) && std::memcmp(name + 1, f.name, name[0]) == 0) return f.font;
  return geneva;
}

void resolve_ui_font() {
  Str255 name, size;
  GetIndString(name, ui_font_list, 1);
  GetIndString(size, ui_font_list, 2);
  ui_font.font = font_named(name);
  int32_t points = 9;
  if (size[0] > 0) StringToNum(size, &points);
  ui_font.size = int16_t(points);
  ui_font.resolved = true;
}

}  // namespace

void use_ui_font() {
  if (!ui_font.resolved) resolve_ui_font();
  TextFont(ui_font.font);
  TextSize(ui_font.size);
}
