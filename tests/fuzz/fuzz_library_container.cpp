// The library container reader over whole files: the header, the walk over the blocks and their
// chain, every top-level item read back as a floater (tiles, friskets, group members, a nozzle's
// grid), and the look-up of an item and its thumbnail by name.
#include <cstdint>
#include <vector>

#include "floaters/floater_records.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/tiles/tile_pool.h"
#include "masks/frisket_records.h"
#include "materials/libraries/library_container.h"
#include "materials/libraries/library_items.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"

namespace {

// The top-level items of the walk: their positions, the first one's name.
std::vector<record_position> top_level_items(library_container* library, Str255 first_name) {
  std::vector<record_position> items;
  first_name[0] = 0;
  rewind_library(library);
  OSType type = 0;
  record_position position = no_record_position;
  while (Handle body = next_floater_record(library, &type, &position)) {
    if (GetHandleSize(body) >= Size(floater_header_bytes) && (body_u32(*body, flot_flags) & flot_top_level) != 0) {
      if (items.empty()) {
        const uint8_t* name = reinterpret_cast<const uint8_t*>(*body) + flot_name;
        first_name[0] = name[0] < 64 ? name[0] : 63;
        for (int i = 1; i <= first_name[0]; ++i) first_name[i] = name[i];
      }
      items.push_back(position);
    }
    DisposeHandle(body);
  }
  return items;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  image_neighbours.free_frisket_ring = free_frisket_ring;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_put_file("fuzz.PTL", data, size);
  fuzz_run run;
  init_tile_pool();
  Str255 file_name;
  fuzz_pname("fuzz.PTL", file_name);
  if (library_container* library = lib_open(file_name, 0)) {
    Str255 first_name;
    for (const record_position position : top_level_items(library, first_name)) {
      nozzle_grid grid = {};
      if (cruiser* item = read_library_floater(library, true, position, 1, true, &grid)) release_image_record(item);
    }
    find_floater_position(library, first_name);
    if (Handle thumbnail = read_floater_thumbnail(library, first_name)) DisposeHandle(thumbnail);
    lib_close(library);
  }
  discard_tile_pool();
  return 0;
}
