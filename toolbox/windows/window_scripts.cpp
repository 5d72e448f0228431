#include "toolbox/windows/window_scripts.h"

#include <cstring>

#include "toolbox/host/script_resolvers.h"
#include "toolbox/windows/definitions.h"
#include "toolbox/windows/window_list.h"

namespace {
// The frontmost shown window of the title.
WindowPeek window_titled(const char* title) {
  size_t length = std::strlen(title);
  for (WindowPeek w = wm().list; w; w = w->nextWindow) {
    if (w->visible && w->title[0] == length && std::memcmp(w->title + 1, title, length) == 0) return w;
  }
  return nullptr;
}

bool window_content_origin(const char* title, Point* origin, std::string* reason) {
  WindowPeek w = title ? window_titled(title) : front_document_window();
  if (!w) {
    *reason = title ? "no window titled \"" + std::string(title) + "\" is open" : "no document window is open";
    return false;
  }
  Rect content = content_rect(*w);
  *origin = {content.top, content.left};
  return true;
}

bool window_is_open(const char* title) { return window_titled(title) != nullptr; }
}  // namespace

void install_window_script_resolvers() {
  script_resolvers& resolvers = the_script_resolvers();
  resolvers.window_content_origin = window_content_origin;
  resolvers.window_is_open = window_is_open;
}
