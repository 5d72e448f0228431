// What the end-to-end tests of the art materials palette share: the script that arranges the
// palettes and opens a new image, the palette's own menus and the pixels that save-pixels wrote.
#pragma once

#include <sstream>
#include <string>

#include "tests/e2e/program_folder.h"

namespace e2e {

// The palettes in their arranged places; a new image of the default size in front.
inline const std::string arranged_palettes = "menu \"Window\" \"Arrange Palettes\"\nidle\n";
inline const std::string new_default_image = "menu \"File\" \"New Image...\"\nidle\nkey return\nidle\n";
// A crimson of most saturation and half lightness: a drag round the hue ring from its bottom to
// its left (the ring's centre is (61, 117) in the arranged palette, its band 39 to 54 pixels
// out), then a point near the triangle's tip.
inline const std::string crimson_from_the_ring = "drag palette:3 61 163 15 117 steps 10\nidle\n"
                                                 "drag palette:3 83 117 84 117 steps 2\nidle\n";

// Item n of a menu of a palette's menu bar (the art materials palette's unless told), its heading
// at x: the bar's bottom is 20 pixels down the palette, an item 16 pixels high.
inline std::string palette_menu_item(int heading_x, int item, int palette = 3) {
  const std::string p = "palette:" + std::to_string(palette) + " ", x = std::to_string(heading_x),
                    y = std::to_string(20 + 16 * item - 8);
  return "down " + p + x + " 10\nmove " + p + x + " 30\nmove " + p + x + " " + y + "\nup " + p + x + " " + y + "\nidle\n";
}
constexpr int colour_heading_x = 20, papers_heading_x = 80, patterns_heading_x = 126, objects_heading_x = 170;
// The brush palette's (palette 2) Brushes and Image Hose headings.
constexpr int brushes_heading_x = 30, image_hose_heading_x = 100;

struct ppm_rgb {
  int red, green, blue;
};

// Pixel (x, y) of a binary PPM that save-pixels wrote; -1s outside it.
inline ppm_rgb saved_pixel(const fs::path& file, int x, int y) {
  std::istringstream in(read_file(file));
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  const std::string rgb(std::istreambuf_iterator<char>(in), {});
  const size_t at = size_t(y * width + x) * 3;
  if (x < 0 || x >= width || at + 2 >= rgb.size()) return {-1, -1, -1};
  return {uint8_t(rgb[at]), uint8_t(rgb[at + 1]), uint8_t(rgb[at + 2])};
}

}  // namespace e2e
