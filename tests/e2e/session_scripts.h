// What the end-to-end sessions share on a 1024 x 768 screen: saving the front image under a
// name, closing it and opening a file through the open dialog, renaming an item of the object
// list in its settings, and the pixels that save-pixels wrote, read once.
#pragma once

#include <sstream>
#include <string>

#include "tests/e2e/object_list_rows.h"
#include "tests/e2e/program_folder.h"

namespace e2e {

// File > Save As... under the full path.
inline std::string save_as(const std::string& file) {
  return "menu \"File\" \"Save As...\"\nidle\ntype \"" + file + "\"\nkey return\nidle\n";
}

// File > Close of a saved image (the alert that says it will now be closed is answered), then
// File > Open... (an image, not a model) of the full path.
inline std::string close_and_open(const std::string& file) {
  return "menu \"File\" \"Close\"\nidle\nkey return\nidle\n"
         "menu \"File\" \"Open...\"\nidle\nclick \"Open\" 40 71\nkey return\nidle\ntype \"" + file + "\"\nkey return\nidle\n";
}

// A double click on the list's row opens the item's settings, where the name is typed.
inline std::string rename_object_row(int row, const std::string& name) {
  const std::string at = "click palette:5 " + object_row(row, object_name) + "\n";
  return at + at + "expect-window \"Layer Item\"\ntype \"" + name + "\"\nkey return\nidle\n";
}

// A binary PPM that save-pixels wrote.
struct saved_image {
  int width = 0, height = 0;
  std::string rgb;
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  // The channels of pixel (x, y); -1s outside the image.
  int red(int x, int y) const { return channel(x, y, 0); }
  int green(int x, int y) const { return channel(x, y, 1); }
  int blue(int x, int y) const { return channel(x, y, 2); }
  bool white(int x, int y) const { return red(x, y) == 255 && green(x, y) == 255 && blue(x, y) == 255; }
  bool dark(int x, int y) const { return inside(x, y) && red(x, y) < 100 && green(x, y) < 100 && blue(x, y) < 100; }

 private:
  int channel(int x, int y, int c) const { return inside(x, y) ? uint8_t(rgb[size_t(y * width + x) * 3 + c]) : -1; }
};

inline saved_image read_saved_image(const fs::path& file) {
  std::istringstream in(read_file(file));
  std::string magic;
  int maximum = 0;
  saved_image image;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  image.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || image.rgb.size() != size_t(image.width) * image.height * 3) image = {};
  return image;
}

}  // namespace e2e
