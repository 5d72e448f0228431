// Script pieces for a new sphere model on a 1024 x 768 screen: the model made through its
// dialogs, a blank texture on the colour channel, and a stroke painted across the sphere.
#pragma once

#include <string>

#include "tests/e2e/program_folder.h"

namespace e2e {

// New Model (a sphere through the shape pop-up, the sizes and the view size), a blank texture on
// the colour channel from the map channel dialog with its placement. The model window is
// "Untitled-1", the texture's document "Colour:Untitled-2 @ 100%".
inline std::string new_sphere_with_texture() {
  return "menu \"File\" \"New Model...\"\nidle\n"
         "down 541 299\nmove 508 313\nup 508 313\nidle\n"
         "key return\nidle\nkey return\nidle\nkey return\nidle\n"
         "menu 93 1\nidle\nkey return\nidle\nkey return\nidle\n"
         "expect-window \"Untitled-1\"\nexpect-window \"Colour:Untitled-2 @ 100%\"\n";
}

// The painting tool, then a stroke across the sphere from left to right along its equator,
// ending at end_x in the model window's content (the sphere spans about 10 to 190): the first
// click asks which channel to paint (alert 623, Return paints on the colour channel).
inline std::string stroke_across_sphere(int end_x = 160) {
  return "key b\nclick \"Untitled-1\" 100 100\nidle\n"
         "down \"Untitled-1\" 40 100\nidle\nkey return\nidle\n"
         "move \"Untitled-1\" 70 104\nwait 4\nmove \"Untitled-1\" 100 108\nwait 4\n"
         "move \"Untitled-1\" 130 104\nwait 4\nup \"Untitled-1\" " + std::to_string(end_x) + " 100\nidle\n";
}

// The model window's content and the texture document's on the screen.
struct screen_rect {
  int left, top, right, bottom;
};
constexpr screen_rect model_view = {250, 40, 450, 240}, texture_view = {4, 42, 300, 340};

inline std::string area(const screen_shot& shot, const screen_rect& r) { return shot.area(r.left, r.top, r.right, r.bottom); }

}  // namespace e2e
