// Small images for picture resources: Netpbm grey and colour maps (P2, P3, P5, P6), samples of
// at most 8 bits.
#pragma once

#include <string>
#include <vector>

#include "tools/rezc/pixmap.h"

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top
};

bool read_netpbm(const std::string& path, RgbImage* image, std::string* error);
