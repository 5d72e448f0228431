// The native image reader over whole files: the document, its wet layer and chunks, and the chain
// of layer items (image floaters, groups, shapes) with their chunks.
#include <cstdint>

#include "tests/fuzz/native_reading.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  native_reading_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_native_bytes(data, size);
  return 0;
}
