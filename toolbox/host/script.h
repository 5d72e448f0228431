// The scripts of the headless host: one command a line, # starts a comment. Coordinates are
// screen pixels, or content pixels of a window named by its title (or front).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "toolbox/types.h"

enum class script_verb : uint8_t {
  menu, try_menu, list_menus, key, hold, release, type, click, down, move, up, drag, wait, idle, shot,
  expect_window, save_pixels, drop, clipboard, quit,
  tablet,  // the pen is a tablet's from start-up (read before the script runs)
};

// Which pixels a point or an image is in: the screen, or a window by title, or the front one.
struct script_target {
  enum : uint8_t { screen, titled, front } kind = screen;
  std::string title;
};

struct script_command {
  script_verb verb;
  int line;
  script_target target;   // click, down, move, up, drag, save-pixels
  std::string text;       // type: the characters; shot, save-pixels, list-menus, clipboard:
                          // the file; expect-window: the title
  std::string menu_name;  // menu by names
  std::vector<std::string> item_names;  // the item, then the items of its submenus
  int16_t menu_id = 0;  // menu by numbers (menu_name empty)
  int16_t menu_item = 0;
  uint8_t character = 0;  // key, hold, release (none for a modifier key)
  uint8_t key_code = 0;
  uint16_t modifiers = 0;  // key, hold, release, and the mouse verbs
  Point from = {0, 0};  // click, down, move, up; drag starts here
  Point to = {0, 0};    // drag ends here
  int steps = 10;       // drag
  bool has_pressure = false;
  float pressure = 1;
  bool has_tilt = false;
  float tilt_x = 0;
  float tilt_y = 0;
  bool eraser = false;
  uint32_t ticks = 0;  // wait
};

struct script_error {
  int line;
  std::string reason;
};

// Parses a whole script; false with the first bad line's number and reason.
bool parse_script(std::string_view text, std::vector<script_command>* commands, script_error* error);
