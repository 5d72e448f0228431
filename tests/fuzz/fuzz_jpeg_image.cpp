// The JPEG reader over whole files through the codec: headers, bands of grey and colour rows.
#include <cstdint>

#include "tests/fuzz/image_file_reading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  image_file_reading_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_image_file_bytes("fuzz.jpg", data, size);
  return 0;
}
