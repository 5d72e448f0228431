#include "fileformats/pyramid_images.h"

#include "fileformats/image_kinds.h"
#include "floaters/pyramid/pyramid_level_dialog.h"
#include "floaters/pyramid/pyramid_record.h"
#include "toolbox/files.h"

namespace {

constexpr Fixed preset_resolution = 75 << 16;
constexpr int16_t preset_unit = 1;
constexpr Fixed preset_level_offset = -0x8000;  // the level whose size is nearest

// The pyramid is opened on its own (the file open for the choice by type is not used), asked
// for a resolution and read; it is released once read, and its file closed. A pyramid always
// becomes a new document.
image_record* read_pyramid_file(const image_name_info* spec, bool, bool) {
  pyramid_record* pyramid = open_pyramid_record(spec);
  if (pyramid == nullptr) return nullptr;
  Fixed resolution = preset_resolution, level_offset = preset_level_offset;
  int16_t unit = preset_unit;
  image_record* document = nullptr;
  if (choose_pyramid_level(pyramid, &resolution, &unit, &level_offset))
    document = read_pyramid_image(pyramid, resolution, unit, level_offset);
  release_pyramid_record(pyramid);
  return document;
}

}  // namespace

void install_pyramid_reader() { install_image_reader(four_cc("PYRA"), read_pyramid_file, probe_pyramid_size); }
