// The Photoshop reader over whole files: resources and paths, layer records and channels, the merged image.
#include <cstdint>

#include "tests/fuzz/image_file_reading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  image_file_reading_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_image_file_bytes("fuzz.psd", data, size);
  return 0;
}
