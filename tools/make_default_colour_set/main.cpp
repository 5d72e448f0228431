// make_default_colour_set FOLDER: writes the default colour set into the program's folder under
// the name that TARNWICK.RSR (in the same folder) gives it (item 29 of string list 3), with the
// colour set's own writer: twelve hues at three lightnesses, then twelve greys.
#include <cstdio>
#include <string>

#include "imagestore/colour_forms.h"
#include "materials/colour_sets/colour_set.h"
#include "materials/colour_sets/colour_set_file.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

constexpr short program_folder_volume = -2;
constexpr short default_names_list = 3, colour_set_item = 29;

// Around the hue circle from red (hue 85) towards green, then blue.
constexpr const char* hue_names[12] = {"Red",  "Orange", "Yellow", "Lime",   "Green",   "Jade",
                                       "Cyan", "Azure",  "Blue",   "Violet", "Magenta", "Rose"};
struct lightness_row {
  int lightness;
  const char* prefix;
};
constexpr lightness_row lightness_rows[3] = {{72, "Deep "}, {128, ""}, {196, "Pale "}};

bool add_swatches() {
  for (const lightness_row& row : lightness_rows)
    for (int i = 0; i < 12; ++i) {
      const uint32_t hue = uint32_t(85 + i * 256 / 12) & 255;
      const uint32_t rgb = hls_to_rgb(hue << 24 | 255u << 16 | uint32_t(row.lightness) << 8) & 0x00FFFFFF;
      if (!append_swatch((std::string(row.prefix) + hue_names[i]).c_str(), rgb, rgb, false)) return false;
    }
  for (int i = 0; i < 12; ++i) {
    const uint32_t level = uint32_t(i * 255 / 11);
    const std::string name = i == 0 ? "Black" : i == 11 ? "White" : "Grey " + std::to_string(i * 100 / 11) + "%";
    if (!append_swatch(name.c_str(), level * 0x010101, level * 0x010101, false)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_default_colour_set FOLDER\n");
    return 2;
  }
  init_file_manager(argv[1], argv[1]);
  if (open_resource_file_at(std::string(argv[1]) + "/TARNWICK.RSR", fsRdPerm) == -1) {
    std::fprintf(stderr, "make_default_colour_set: cannot open TARNWICK.RSR\n");
    return 1;
  }
  Str255 name;
  GetIndString(name, default_names_list, colour_set_item);
  color_set.swatches = NewHandleClear(0);
  color_set.grid = {4, 12, 36, 24, 14, 2};
  if (name[0] == 0 || !add_swatches()) {
    std::fprintf(stderr, "make_default_colour_set: the swatches could not be made\n");
    return 1;
  }
  if (!write_colour_set_file(program_folder_volume, std::string(reinterpret_cast<char*>(name + 1), name[0]).c_str())) {
    std::fprintf(stderr, "make_default_colour_set: the colour set could not be written\n");
    return 1;
  }
  return 0;
}
