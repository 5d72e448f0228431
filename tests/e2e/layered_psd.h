// A layered Photoshop document of 160 x 120: a bottom layer of ramps (red across, green down at
// twice the rate, blue 128) and "Square", a blue square from (40, 30) to (120, 90) multiplied
// over it at opacity 180.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/fileformats/psd_files.h"

namespace e2e {

inline psd_test_file layered_document() {
  psd_test_file f;
  f.height = 120;
  f.width = 160;
  f.layer_section = true;
  psd_test_layer bottom, square;
  bottom.bottom = 120, bottom.right = 160;
  square.top = 30, square.left = 40, square.bottom = 90, square.right = 120;
  square.opacity = 180;
  square.blend_key = "mul ";
  square.name = "Square";
  for (int16_t c = 0; c < 3; ++c) {
    std::vector<uint8_t> values;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) values.push_back(uint8_t(c == 0 ? x : c == 1 ? y * 2 : 128));
    bottom.channels.push_back({c, values});
    square.channels.push_back({c, std::vector<uint8_t>(60 * 80, uint8_t(c == 2 ? 255 : 20))});
  }
  f.layers = {bottom, square};
  return f;
}

}  // namespace e2e
