// The pictures the scripts write (save-pixels, shot) and ImageMagick's conversions, read back to
// compare pixel for pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_folder.h"

namespace e2e {

// Width, height and samples of a binary PNM (comments passed over); 0 x 0 when it is not one.
struct pnm_image {
  int width = 0, height = 0;
  std::string pixels;
  // The sample of channel c (0 red, 1 green, 2 blue) at (x, y).
  int at(int x, int y, int c) const { return uint8_t(pixels[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)]); }
  bool empty() const { return width == 0; }
};

inline pnm_image read_pnm(const fs::path& path) {
  const std::string bytes = read_file(path);
  std::istringstream in(bytes);
  std::string magic;
  in >> magic;
  std::vector<int> numbers;
  while (numbers.size() < 3 && in) {
    in >> std::ws;
    if (in.peek() == '#') {
      std::string comment;
      std::getline(in, comment);
      continue;
    }
    int n = 0;
    in >> n;
    numbers.push_back(n);
  }
  in.get();  // the one white space before the samples
  pnm_image image;
  if (magic != "P6" || numbers.size() < 3 || !in) return image;
  image.pixels = bytes.substr(size_t(in.tellg()));
  if (image.pixels.size() != size_t(numbers[0]) * size_t(numbers[1]) * 3) {
    image.pixels.clear();
    return image;
  }
  image.width = numbers[0];
  image.height = numbers[1];
  return image;
}

// The largest difference of a channel between two pictures; 256 when they differ in size or
// either is missing.
inline int largest_difference(const pnm_image& a, const pnm_image& b) {
  if (a.empty() || a.width != b.width || a.height != b.height) return 256;
  int largest = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    largest = std::max(largest, std::abs(int(uint8_t(a.pixels[i])) - int(uint8_t(b.pixels[i]))));
  return largest;
}

// Every sample of one picture at least that of another of the same size, and some above it.
inline bool lighter_throughout(const pnm_image& lighter, const pnm_image& than) {
  if (lighter.empty() || lighter.width != than.width || lighter.height != than.height) return false;
  bool some = false;
  for (size_t i = 0; i < than.pixels.size(); ++i) {
    if (uint8_t(lighter.pixels[i]) < uint8_t(than.pixels[i])) return false;
    some |= uint8_t(lighter.pixels[i]) > uint8_t(than.pixels[i]);
  }
  return some;
}

}  // namespace e2e
