// The native image reader's layer items: the input is a chain of layer-item headers with their
// rows and chunks, read after a small whole document, so that every mutation lands in the items.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "fileformats/document_files.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_pool.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/native_reading.h"

namespace {

std::vector<uint8_t> document;

// A 3 x 5 document as the writer saves it.
std::vector<uint8_t> small_document() {
  init_tile_pool();
  image_record* image = new_image(3, 5, nullptr);
  const std::vector<uint32_t> row = {0xFF102030, 0xFF405060, 0x80708090, 0x00A0B0C0, 0xFFFFFFFF};
  for (int16_t y = 0; y < 3; ++y) write_pixel_row(&image->image_grid, y, 0, 5, row.data());
  image_name_info spec{0, 0, {}};
  fuzz_pname("document.rif", spec.name);
  if (!save_document_as_native(image, &spec)) __builtin_trap();
  dispose_image_record(image);
  discard_tile_pool();
  std::ifstream in(fuzz_folder() + "document.rif", std::ios::binary);
  return native_document_for_chain({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  native_reading_start();
  document = small_document();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = document;
  file.insert(file.end(), data, data + size);
  read_native_bytes(file.data(), file.size());
  return 0;
}
