// Drawing the menu bar and the menus on the screen, over every window: a port over the whole
// screen, the pixels beneath a menu kept while it is shown, and the classic look.
#pragma once

#include <vector>

#include "toolbox/menus/menu_layout.h"
#include "toolbox/quickdraw/records.h"

// Makes a port over the whole screen current for as long as it lives; the old port comes back.
class menu_port_scope {
 public:
  menu_port_scope();
  ~menu_port_scope();
  menu_port_scope(const menu_port_scope&) = delete;
  menu_port_scope& operator=(const menu_port_scope&) = delete;

 private:
  GrafPtr saved_;
  CGrafPort port_;
};

struct saved_screen_area {
  Rect area = {};
  std::vector<uint32_t> pixels;
};
saved_screen_area save_screen_area(const Rect& r);
void restore_screen_area(const saved_screen_area& saved);

// In the current port, which is the menu port.
void draw_menu_view(const menu_view& view, int16_t hilited_item);
void draw_menu_item(const menu_view& view, int16_t item, bool hilited);
void draw_menu_scroll_arrows(const menu_view& view);
void invert_menu_title(int16_t menu_id);
