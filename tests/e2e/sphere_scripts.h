// Script pieces for a new sphere model on a 1024 x 768 screen: the model made through its
// dialogs, a blank texture on the colour channel, and a stroke painted across the sphere.
#pragma once

#include <string>

#include "tests/e2e/program_folder.h"

namespace e2e {

// New Model: a sphere through the shape pop-up, the sizes and the view size, in the model window
// "Untitled-1".
inline std::string new_sphere() {
  return "menu \"File\" \"New Model...\"\nidle\n"
         "down 541 299\nmove 508 313\nup 508 313\nidle\n"
         "key return\nidle\nkey return\nidle\nkey return\nidle\nexpect-window \"Untitled-1\"\n";
}

// The new sphere with a blank texture on the colour channel from the map channel dialog with its
// placement: the texture's document is "Colour:Untitled-2 @ 100%".
inline std::string new_sphere_with_texture() {
  return new_sphere() + "menu 93 1\nidle\nkey return\nidle\nkey return\nidle\nexpect-window \"Colour:Untitled-2 @ 100%\"\n";
}

// The painting tool, then one stroke across the sphere from left to right along its equator,
// ending at end_x in the model window's content (the sphere spans about 10 to 190; the palettes
// cover the content left of 46). The new texture is the current document, so the stroke paints
// through the colour channel at once.
inline std::string stroke_across_sphere(int end_x = 160) {
  return "key b\ndown \"Untitled-1\" 50 100\nidle\n"
         "move \"Untitled-1\" 70 104\nwait 4\nmove \"Untitled-1\" 100 108\nwait 4\n"
         "move \"Untitled-1\" 130 104\nwait 4\nup \"Untitled-1\" " + std::to_string(end_x) + " 100\nidle\n";
}

// The model window's content and the texture document's on the screen.
struct screen_rect {
  int left, top, right, bottom;
};
constexpr screen_rect model_view = {250, 40, 450, 240}, texture_view = {4, 42, 300, 340};
// Where the point information (dialog 613) stands on the screen.
constexpr screen_rect point_info_box = {300, 278, 724, 512};

inline std::string area(const screen_shot& shot, const screen_rect& r) { return shot.area(r.left, r.top, r.right, r.bottom); }

}  // namespace e2e
