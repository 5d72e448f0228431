// The pyramid reader over whole files: the header, every level read tile by tile, a document
// read at a quarter of the file's resolution, and the open dialog's size probe.
#include <cstdint>

#include "floaters/pyramid/pyramid_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/image_file_reading.h"
#include "toolbox/files.h"

namespace {

constexpr char pyramid_file_name[] = "fuzz.PYR";

void read_pyramid_once() {
  init_tile_pool();
  image_name_info spec{0, 0, {}};
  fuzz_pname(pyramid_file_name, spec.name);
  if (pyramid_record* pyramid = open_pyramid_record(&spec)) {
    for (int16_t level = 0; level < pyramid->level_count; ++level) pyramid_level_record(pyramid, level);
    const Fixed quarter = Fixed(pyramid->header.pyramid_resolution / 4);
    if (image_record* document = read_pyramid_image(pyramid, quarter, 1, -0x8000)) dispose_image_record(document);
    release_pyramid_record(pyramid);
  }
  HParamBlockRec pb{};
  pb.ioParam.ioNamePtr = spec.name;
  pb.ioParam.ioPermssn = fsRdPerm;
  if (PBHOpen(&pb, false) == noErr) {
    int32_t height = 0, width = 0;
    probe_pyramid_size(pb.ioParam.ioRefNum, &height, &width);
    ParamBlockRec close{};
    close.ioParam.ioRefNum = pb.ioParam.ioRefNum;
    PBClose(&close, false);
  }
  current_document = nullptr;
  discard_tile_pool();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  image_file_reading_start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_put_file(pyramid_file_name, data, size);
  {
    // The first read lets the tile store grow its scratch file's slot map, as the other image
    // targets do; the second is held to its blocks.
    fuzz_run first;
    first.allow(fuzz_reader_budget);
    read_pyramid_once();
  }
  fuzz_run run;
  read_pyramid_once();
  return 0;
}
