/*
 * Answers the headless host's script queries about windows. install_window_script_resolvers stores
 * two functions in the shared resolver table; both find a window by its title or by a "palette:n"
 * name, and the content-origin query falls back to the front document window when given no title.
 * Only shown windows count, and the content origin is the top-left corner of the window's content
 * rectangle.
 */
#include "toolbox/windows/window_scripts.h"

#include <cstdlib>
#include <cstring>

#include "toolbox/host/script_resolvers.h"
#include "toolbox/windows/definitions.h"
#include "toolbox/windows/window_list.h"

namespace {
// The frontmost shown window of the title.
WindowPeek window_titled(const char* title) {
  size_t length = std::strlen(title);
  // The list runs front to back, so the first shown match is the frontmost window of that title.
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    if (w->visible && w->title[0] == length && std::memcmp(w->title + 1, title, length) == 0) return w;
  }
  return nullptr;
}

// A title or "palette:n", the shown window of the palette numbered n.
WindowPeek window_named(const char* title) {
  constexpr char palette_prefix[] = "palette:";
  if (std::strncmp(title, palette_prefix, sizeof palette_prefix - 1) != 0) return window_titled(title);
  const script_resolvers& resolvers = the_script_resolvers();
  const char* digits = title + sizeof palette_prefix - 1;
  char* end = nullptr;
  const long number = std::strtol(digits, &end, 10);
  // "palette:3" gives 3; "palette:" and "palette:3x" fail because no digits were read or
  // characters follow them, and the range check keeps the number within int16_t.
  if (!resolvers.palette_window || end == digits || *end != 0 || number < 0 || number > 32767) return nullptr;
  auto* w = reinterpret_cast<WindowPeek>(resolvers.palette_window(int16_t(number)));
  return w && w->visible ? w : nullptr;
}

bool window_content_origin(const char* title, Point* origin, std::string* reason) {
  WindowPeek w = title ? window_named(title) : front_document_window();
  if (!w) {
    *reason = title ? "no window titled \"" + std::string(title) + "\" is open" : "no document window is open";
    return false;
  }
  Rect content = content_rect(*w);
  *origin = {content.top, content.left};
  return true;
}

bool window_is_open(const char* title) { return window_named(title) != nullptr; }
}  // namespace

void install_window_script_resolvers() {
  script_resolvers& resolvers = the_script_resolvers();
  resolvers.window_content_origin = window_content_origin;
  resolvers.window_is_open = window_is_open;
}
