// make_pyramid_fixture FOLDER NAME: writes a 480 x 320 pyramid image NAME in FOLDER (beside
// TARNWICK.RSR) at 300 pixels per inch: colour ramps across and down with a white disc in the
// middle, so that each level shows where it was taken from.
#include <cstdio>
#include <string>
#include <vector>

#include "fileformats/file_type_table.h"
#include "fileformats/resource_byte_order.h"
#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"

namespace {

constexpr int16_t fixture_height = 320, fixture_width = 480;

uint32_t fixture_pixel(int32_t x, int32_t y) {
  const int32_t dx = x - fixture_width / 2, dy = y - fixture_height / 2;
  if (dx * dx + dy * dy < 60 * 60) return 0x00FF'FFFFu;
  return uint32_t(x * 255 / fixture_width) << 16 | uint32_t(y * 255 / fixture_height) << 8 | 0x60u;
}

bool write_fixture(const std::string& folder, const std::string& name) {
  init_file_manager(folder, folder);
  set_resource_flip(resource_flip_callback, swap_type_table);
  const short resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  if (resources == -1) return false;
  register_program_file_types();
  init_tile_pool();
  image_name_info spec{0, 0, {}};
  spec.name[0] = uint8_t(name.size());
  std::copy(name.begin(), name.end(), spec.name + 1);
  image_record* image = new_image(fixture_height, fixture_width, &spec);
  if (image == nullptr) return false;
  image->resolution = 300.0f;
  image->resolution_unit = 1;
  std::vector<uint32_t> row(fixture_width);
  for (int16_t y = 0; y < fixture_height; ++y) {
    for (int16_t x = 0; x < fixture_width; ++x) row[size_t(x)] = fixture_pixel(x, y);
    write_pixel_row(&image->image_grid, y, 0, fixture_width, row.data());
  }
  const bool written = write_pyramid_file(image) == 0;
  dispose_image_record(image);
  CloseResFile(resources);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_pyramid_fixture FOLDER NAME\n");
    return 2;
  }
  if (!write_fixture(argv[1], argv[2])) {
    std::fprintf(stderr, "make_pyramid_fixture: the pyramid image could not be written\n");
    return 1;
  }
  return 0;
}
