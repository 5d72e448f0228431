// make_mask_fixture FOLDER NAME: writes a 200 x 160 white native image NAME in FOLDER (beside
// TARNWICK.RSR) whose mask is 0 but for a ring (centre 60, 80; radii 40 and 22) and an oval
// blob (centre 150, 80; half axes 30 and 50), which are 255: inverted, the mask holds the ring
// and the blob.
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

constexpr int16_t fixture_width = 200, fixture_height = 160;

bool in_ring_or_blob(int16_t x, int16_t y) {
  const double rx = x + 0.5 - 60, ry = y + 0.5 - 80, ring = rx * rx + ry * ry;
  const double bx = (x + 0.5 - 150) / 30, by = (y + 0.5 - 80) / 50;
  return (ring <= 40.0 * 40.0 && ring >= 22.0 * 22.0) || bx * bx + by * by <= 1.0;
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
    for (int16_t x = 0; x < fixture_width; ++x) row[size_t(x)] = in_ring_or_blob(x, y) ? 0xFFFFFFFFu : 0x00FFFFFFu;
    write_pixel_row(&document->image_grid, y, 0, fixture_width, row.data());
  }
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
    std::fprintf(stderr, "usage: make_mask_fixture FOLDER NAME\n");
    return 2;
  }
  if (!write_fixture(argv[1], argv[2])) {
    std::fprintf(stderr, "make_mask_fixture: the image could not be written\n");
    return 1;
  }
  return 0;
}
