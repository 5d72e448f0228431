// Seeds of the BMP, PCX, Targa, Photoshop and GIF targets: small files of every form each reader
// converts, laid out by the readers' test builders (the program writes none of these formats).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct image_file_seed {
  std::string target;
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<image_file_seed> image_file_seeds();
