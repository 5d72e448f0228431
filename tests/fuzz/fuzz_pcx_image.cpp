// The PCX reader over whole files: headers, run-length scan lines and the version 5 palette.
#include <cstdint>

#include "tests/fuzz/image_file_reading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  image_file_reading_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_image_file_bytes("fuzz.pcx", data, size);
  return 0;
}
