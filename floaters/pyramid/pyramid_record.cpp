// Pyramid records: opening a pyramid file, reading its levels on demand, holders and release.
#include "floaters/pyramid/pyramid_record.h"

#include <cstring>

#include "floaters/floater_records.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_too_many_files = 18;
constexpr int16_t message_cannot_open_file = 347;  // "%s": the file's name

void close_file(short ref_num) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  PBClose(&pb, false);
}

// Reads count bytes at offset; false unless all of them came.
bool read_at(short ref_num, uint64_t offset, void* buffer, long count) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  pb.ioParam.ioBuffer = static_cast<Ptr>(buffer);
  pb.ioParam.ioReqCount = count;
  pb.ioParam.ioPosMode = fsFromStart;
  pb.ioParam.ioPosOffset = long(offset);
  // A read that returns fewer bytes than asked fails like an error.
  return PBRead(&pb, false) == noErr && pb.ioParam.ioActCount == count;
}

uint64_t file_length(short ref_num) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = ref_num;
  if (PBGetEOF(&pb, false) != noErr) return 0;
  // PBGetEOF returns the length in ioMisc. A failure gives 0, which no sound header can fit.
  return uint64_t(reinterpret_cast<uintptr_t>(pb.ioParam.ioMisc));
}

// The header of the open file in machine order, when it is a sound one.
bool read_sound_header(short ref_num, pyramid_header* header) {
  // The header is read raw, swapped to machine order, then checked against the file's length, so
  // later tile reads stay inside the file.
  if (!read_at(ref_num, 0, header, pyramid_header_bytes)) return false;
  swap_pyramid_header(header);
  return pyramid_header_sound(*header, file_length(ref_num));
}

// Tile pixels come big-endian from the file (mask, red, green, blue from the top byte).
void pixels_from_file(uint32_t* pixels) {
  for (int32_t i = 0; i < tile_pixel_count; ++i) swap_bytes4(pixels + i);
}

}  // namespace

pyramid_record* open_pyramid_record(const image_name_info* spec) {
  // Cleared, so every level slot starts null.
  auto* pyramid = reinterpret_cast<pyramid_record*>(NewPtrClear(sizeof(pyramid_record)));
  if (pyramid == nullptr) return nullptr;
  Str63 name;
  copy_pstring(name, spec->name);
  HParamBlockRec pb{};
  pb.ioParam.ioNamePtr = name;
  pb.ioParam.ioVRefNum = spec->volume;
  pb.fileParam.ioDirID = long(spec->directory);
  pb.ioParam.ioPermssn = fsRdPerm;
  const OSErr error = PBHOpen(&pb, false);
  const bool opened = error == noErr;
  // If the open succeeded but the header failed, the file is closed, and error is still noErr, so
  // message 347 is reported rather than 18.
  if (!opened || !read_sound_header(pb.ioParam.ioRefNum, &pyramid->header)) {
    if (opened) close_file(pb.ioParam.ioRefNum);
    DisposePtr(reinterpret_cast<Ptr>(pyramid));
    if (error == tmfoErr)
      report_error(message_too_many_files);
    else
      report_error_with_file_name(message_cannot_open_file, spec->name);
    return nullptr;
  }
  // from_file makes the last release close file_refnum. The holder count starts at 0 as the
  // record's rule sets out.
  pyramid->from_file = 1;
  pyramid->file_refnum = pb.ioParam.ioRefNum;
  pyramid->level_count = pyramid->header.level_count;
  pyramid->pyramid_refs = 0;
  pyramid->file_spec = *spec;
  // Defaults are filled here, so later readers of the header never see a 0 resolution or unit.
  if (pyramid->header.pyramid_resolution == 0) pyramid->header.pyramid_resolution = pyramid_default_resolution;
  if (pyramid->header.resolution_unit == 0) pyramid->header.resolution_unit = 1;
  return pyramid;
}

void probe_pyramid_size(short ref_num, int32_t* height, int32_t* width) {
  *height = *width = 0;
  pyramid_header header;
  // Reads from the caller's open file, which stays open.
  if (!read_sound_header(ref_num, &header)) return;
  *height = header.levels[0].height;
  *width = header.levels[0].width;
}

void retain_pyramid_record(pyramid_record* pyramid) { ++pyramid->pyramid_refs; }

void release_pyramid_record(pyramid_record* pyramid) {
  // Pre-decrement: from 1 or 0 the count drops below 1 and the record is freed; from 2 the count
  // drops to 1 and the record stays.
  if (pyramid == nullptr || --pyramid->pyramid_refs >= 1) return;
  for (int16_t level = 0; level < pyramid->level_count; ++level)
    if (pyramid->levels[level] != nullptr) release_image_record(&pyramid->levels[level]->header);
  if (pyramid->from_file) close_file(pyramid->file_refnum);
  DisposePtr(reinterpret_cast<Ptr>(pyramid));
}

void read_pyramid_tiles(pyramid_record* pyramid, int16_t level) {
  // Built pyramids, out-of-range levels and levels already held are left alone, so repeating the
  // call reads nothing.
  if (!pyramid->from_file || level < 0 || level >= pyramid->level_count || pyramid->levels[level] != nullptr) return;
  const pyramid_level_entry& entry = pyramid->header.levels[level];
  image_record* record = new_floater_record(entry.height, entry.width);
  if (record == nullptr) return;
  tile_grid* grid = &record->image_grid;
  // The level's tiles follow one another from its first block, one tile_block_size apart, row of
  // tiles by row. The loops below must keep that order.
  uint64_t position = uint64_t(entry.first_block) * pyramid->header.tile_block_size;
  for (int16_t row = 0; row < grid->rows; ++row)
    for (int16_t column = 0; column < grid->columns; ++column) {
      tile_slot* slot = grid_slot(grid, column, row);
      Handle buffer = slot->buffer;
      if (buffer != nullptr)
        stamp_tile(tile_of(buffer));
      else
        buffer = load_tile(grid, column, row);
      // Only the 57,600 pixel bytes are read. The block's padding is skipped because position
      // advances by a whole block.
      if (buffer == nullptr || !read_at(pyramid->file_refnum, position, tile_of(buffer)->pixels, pyramid_tile_bytes)) {
        // A level that cannot be read whole stays absent.
        release_image_record(&record->header);
        return;
      }
      tile_of(buffer)->flags |= tile_dirty;
      pixels_from_file(tile_of(buffer)->pixels);
      position += pyramid->header.tile_block_size;
    }
  // Stored only once every tile is in. Each failure above returns first, leaving the slot null.
  pyramid->levels[level] = record;
}

bool pyramid_level_size(const pyramid_record* pyramid, int16_t level, int16_t* height, int16_t* width) {
  if (pyramid == nullptr || level < 0 || level >= pyramid->level_count) return false;
  *height = pyramid->header.levels[level].height;
  *width = pyramid->header.levels[level].width;
  return true;
}

image_record* pyramid_level_record(pyramid_record* pyramid, int16_t level) {
  if (pyramid == nullptr || level < 0 || level >= pyramid->level_count) return nullptr;
  // Read on demand. A failed read leaves the slot null, and null is returned.
  if (pyramid->levels[level] == nullptr) read_pyramid_tiles(pyramid, level);
  return pyramid->levels[level];
}
