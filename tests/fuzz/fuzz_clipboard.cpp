// The clipboard conversions: a desktop bitmap into the scrap's picture and into an image, and a
// scrap picture back into a bitmap.
#include <cstdint>
#include <vector>

#include "platform/win32/clipboard_conversion.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run run;
  dib_layout layout;
  read_dib_layout(data, size, &layout);
  std::vector<uint8_t> picture, dib;
  if (dib_to_scrap_picture(data, size, &picture)) scrap_picture_to_dib(picture.data(), picture.size(), &dib);
  scrap_picture_to_dib(data, size, &dib);
  host_image image;
  dib_to_image(data, size, &image);
  return 0;
}
