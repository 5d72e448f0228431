/*
 * Shared driver for the fixture tools: run_fixture_tool checks the command line, sets up the file
 * manager on FOLDER, opens its TARNWICK.RSR and readies file types and the tile pool before
 * calling the tool's writer with NAME. fill_fixture_image is a helper a writer can use to paint a
 * document's whole image from a function of (x, y).
 */
#include "tools/fixture_tool/fixture_tool.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "fileformats/file_type_table.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "toolbox/files.h"
#include "toolbox/resources.h"

int run_fixture_tool(int argc, char** argv, bool (*write)(const image_name_info& spec)) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER NAME\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1], name = argv[2];
  // The name goes into a Pascal string whose length byte is set from name.size(), so longer names
  // are refused here.
  if (name.size() > 63) {
    std::fprintf(stderr, "%s: the name is longer than 63 characters\n", argv[0]);
    return 2;
  }
  init_file_manager(folder, folder);
  set_resource_flip(resource_flip_callback, swap_type_table);
  const short resources = open_resource_file_at(folder + "/TARNWICK.RSR", fsRdPerm);
  bool written = false;
  if (resources != -1) {
    register_program_file_types();
    init_tile_pool();
    // The spec starts zeroed; the name is stored as a length byte followed by the characters, with
    // no terminator.
    image_name_info spec{0, 0, {}};
    spec.name[0] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), spec.name + 1);
    written = write(spec);
    // The resource file is closed whether or not the writer succeeded.
    CloseResFile(resources);
  }
  if (written) return 0;
  std::fprintf(stderr, "%s: the image could not be written\n", argv[0]);
  return 1;
}

void fill_fixture_image(image_record* document, uint32_t (*pixel)(int16_t x, int16_t y)) {
  // One row buffer is reused; each row is filled left to right, then written from column 0.
  std::vector<uint32_t> row(size_t(document->width));
  for (int16_t y = 0; y < document->height; ++y) {
    for (int16_t x = 0; x < document->width; ++x) row[size_t(x)] = pixel(x, y);
    write_pixel_row(&document->image_grid, y, 0, document->width, row.data());
  }
}
