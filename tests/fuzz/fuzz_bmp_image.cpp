// The BMP reader over whole files: uncompressed bitmaps of 4, 8 and 24 bits, damaged anywhere.
#include <cstdint>

#include "tests/fuzz/image_file_reading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  image_file_reading_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_image_file_bytes("fuzz.bmp", data, size);
  return 0;
}
