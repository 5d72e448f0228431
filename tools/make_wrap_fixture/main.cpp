// make_wrap_fixture FOLDER NAME: writes a 160 x 120 native image NAME in FOLDER (beside
// TARNWICK.RSR) whose wrap is on (shifted tiles: kind 2, offset 10), a pattern of coloured
// squares and one dark cross that shows where the image has moved to.
#include <cstdio>
#include <string>
#include <vector>

#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t fixture_width = 160, fixture_height = 120;

uint32_t fixture_pixel(int16_t x, int16_t y) {
  if ((x >= 36 && x < 44) || (y >= 26 && y < 34)) return 0xFF202020u;
  const uint32_t square = uint32_t((x / 20 + y / 20) % 3);
  return 0xFF000000u | (square == 0 ? 0xE04040u : square == 1 ? 0x40B040u : 0x4060E0u);
}

bool write_fixture(const std::string& folder, const std::string& name) {
  init_file_manager(folder, folder);
  set_resource_flip(resource_flip_callback, swap_type_table);
  const short resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  if (resources == -1) return false;
  register_program_file_types();
  init_tile_pool();
  image_record* document = new_image(fixture_height, fixture_width, nullptr);
  if (document == nullptr) return false;
  std::vector<uint32_t> row(fixture_width);
  for (int16_t y = 0; y < fixture_height; ++y) {
    for (int16_t x = 0; x < fixture_width; ++x) row[size_t(x)] = fixture_pixel(x, y);
    write_pixel_row(&document->image_grid, y, 0, fixture_width, row.data());
  }
  document->wrap_on = 1;
  document->wrap_kind = 2;
  document->wrap_offset = 10;
  image_name_info spec{0, 0, {}};
  spec.name[0] = uint8_t(name.size());
  std::copy(name.begin(), name.end(), spec.name + 1);
  const bool saved = save_document_as_native(document, &spec);
  CloseResFile(resources);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_wrap_fixture FOLDER NAME\n");
    return 2;
  }
  if (!write_fixture(argv[1], argv[2])) {
    std::fprintf(stderr, "make_wrap_fixture: the image could not be written\n");
    return 1;
  }
  return 0;
}
