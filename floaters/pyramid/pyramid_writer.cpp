// Writing an image as a pyramid file, through a temporary file beside it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "floaters/floater_neighbours.h"
#include "floaters/floater_records.h"
#include "floaters/pyramid/pyramid_record.h"
#include "shell/fixed_math.h"
#include "shell/library_files.h"
#include "shell/messages.h"
#include "shell/pstrings.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int16_t message_no_memory = 11;
constexpr int16_t message_writing = 465;
constexpr int16_t message_disk_full = 556, message_not_written = 557;
constexpr OSType pyramid_creator = four_cc("QJVO");

// The temporary name beside the file, as saves name theirs (".NAME.saving"), within 63 characters.
void temporary_name(ConstStr255Param name, Str63 out) {
  static constexpr char suffix[] = ".saving";
  // Leaves room for the leading dot and the 7-character suffix, so at most 55 characters are kept.
  // Example: a 70-character name keeps 55 and makes a 63-character temporary name.
  const uint8_t keep = uint8_t(std::min<int>(name[0], 63 - 1 - int(sizeof suffix - 1)));
  out[0] = uint8_t(1 + keep + sizeof suffix - 1);
  out[1] = '.';
  std::memcpy(out + 2, name + 1, keep);
  std::memcpy(out + 2 + keep, suffix, sizeof suffix - 1);
}

// The caller supplies the name, so the same block serves the temporary file and the target.
HParamBlockRec file_block(const image_name_info& spec, StringPtr name) {
  HParamBlockRec pb{};
  pb.fileParam.ioNamePtr = name;
  pb.fileParam.ioVRefNum = spec.volume;
  pb.fileParam.ioDirID = long(spec.directory);
  return pb;
}

// One pass of writing: the open temporary file, its block buffer and the last file result.
struct pyramid_writing {
  short ref_num = 0;
  Handle block = nullptr;
  // Kept across every step, so the caller can tell a file error from a plain failure.
  OSErr error = noErr;
};

bool write_block(pyramid_writing& w, uint32_t block) {
  ParamBlockRec pb{};
  pb.ioParam.ioRefNum = w.ref_num;
  pb.ioParam.ioBuffer = *w.block;
  pb.ioParam.ioReqCount = long(pyramid_block_bytes);
  pb.ioParam.ioPosMode = fsFromStart;
  // Block k starts at k x 57,856, with block 0 holding the header.
  pb.ioParam.ioPosOffset = long(uint64_t(block) * pyramid_block_bytes);
  w.error = PBWrite(&pb, false);
  // A short write fails while error stays noErr.
  return w.error == noErr && pb.ioParam.ioActCount == long(pyramid_block_bytes);
}

// The header as the file holds it, its level entries numbering the tile blocks from 1.
void fill_header(pyramid_record* pyramid, const image_record* image, const std::string& path) {
  pyramid_header& h = pyramid->header;
  h.magic = pyramid_magic;
  h.header_size = pyramid_header_bytes;
  h.tile_block_size = pyramid_block_bytes;
  // Block 0 is the header, so tiles start at block 1, and each level starts where the previous
  // level's tiles end. Example: a level 0 of 3 x 2 tiles takes blocks 1 to 6, and level 1 starts
  // at 7.
  uint32_t next_block = 1;
  for (int16_t level = 0; level < pyramid->level_count; ++level) {
    pyramid_level_entry& entry = h.levels[level];
    entry.first_block = next_block;
    next_block += uint32_t(entry.tile_columns) * uint32_t(entry.tile_rows);
  }
  // The image's resolution becomes 16.16 pixels per inch, rounded.
  h.pyramid_resolution = uint32_t(Fixed(image->resolution * 65536.0 + 0.5));
  h.resolution_unit = image->resolution_unit == 2 ? int16_t(2) : int16_t(1);
  // The path is length-prefixed and cut to 255 bytes.
  h.path[0] = uint8_t(std::min<size_t>(path.size(), 255));
  std::memcpy(h.path + 1, path.data(), h.path[0]);
}

bool write_header(pyramid_writing& w, const pyramid_header& header) {
  // Cleared first, so block 0 holds zeros after the 416 header bytes.
  std::memset(*w.block, 0, pyramid_block_bytes);
  // Swapped on a copy, so the pyramid's own header stays in machine order.
  pyramid_header file_order = header;
  swap_pyramid_header(&file_order);
  std::memcpy(*w.block, &file_order, sizeof file_order);
  return write_block(w, 0);
}

bool write_tiles(pyramid_writing& w, pyramid_record* pyramid) {
  // all counts the tiles of every level, for the progress fraction.
  uint32_t all = 0, written = 0;
  for (int16_t level = 0; level < pyramid->level_count; ++level)
    all += uint32_t(pyramid->header.levels[level].tile_columns) * uint32_t(pyramid->header.levels[level].tile_rows);
  begin_progress_now(message_writing);
  bool ok = true;
  for (int16_t level = 0; ok && level < pyramid->level_count; ++level) {
    const pyramid_level_entry& entry = pyramid->header.levels[level];
    tile_grid* grid = &pyramid->levels[level]->image_grid;
    for (int16_t row = 0; ok && row < entry.tile_rows; ++row)
      for (int16_t column = 0; ok && column < entry.tile_columns; ++column) {
        auto* pixels = reinterpret_cast<uint32_t*>(*w.block);
        // The whole block is cleared, so the 256 bytes after the pixels are zeros.
        std::memset(pixels, 0, pyramid_block_bytes);
        Handle tile = load_tile(grid, column, row);
        if (tile == nullptr) {
          ok = false;
          break;
        }
        std::memcpy(pixels, tile_of(tile)->pixels, pyramid_tile_bytes);
        // Swapped to big-endian in the block, leaving the tile in memory as it was.
        for (int32_t i = 0; i < tile_pixel_count; ++i) swap_bytes4(pixels + i);
        // The level's first block plus the tile's place, counted row of tiles by row. Example: row
        // 1, column 2 of a 3-column level starting at block 7 goes to block 12.
        ok = write_block(w, entry.first_block + uint32_t(row) * uint32_t(entry.tile_columns) + uint32_t(column));
        update_progress_now(Fixed((int64_t(++written) << 16) / all));
      }
  }
  end_progress_now();
  return ok;
}

// Creates and fills the temporary file; false on any failure, the file closed either way.
bool write_temporary(pyramid_writing& w, pyramid_record* pyramid, const image_record* image,
                     const image_name_info& spec, StringPtr temporary) {
  HParamBlockRec pb = file_block(spec, temporary);
  // An existing temporary file of that name is reused.
  if ((w.error = PBHCreate(&pb, false)) != noErr && w.error != dupFNErr) return false;
  pb = file_block(spec, temporary);
  pb.ioParam.ioPermssn = fsRdWrPerm;
  if ((w.error = PBHOpen(&pb, false)) != noErr) return false;
  w.ref_num = pb.ioParam.ioRefNum;
  ParamBlockRec file{};
  file.ioParam.ioRefNum = w.ref_num;
  file.ioParam.ioMisc = reinterpret_cast<Ptr>(uintptr_t(pyramid_block_bytes));
  // Cuts the file to one block's length, so a reused temporary keeps nothing of its old contents
  // past the header block.
  bool ok = (w.error = PBSetEOF(&file, false)) == noErr;
  if (ok && (w.block = NewHandle(Size(pyramid_block_bytes))) == nullptr) {
    w.error = memFullErr;
    ok = false;
  }
  if (ok) {
    std::string path;
    resolve_file_path(spec.volume, long(spec.directory), spec.name, &path);
    fill_header(pyramid, image, path);
    // Cleared so that a short write or a missing tile leaves noErr, which write_pyramid_file
    // reports as 2.
    w.error = noErr;
    ok = write_header(w, pyramid->header) && write_tiles(w, pyramid);
  }
  // Once the file is open, the buffer is freed and the file closed on every path. A close error
  // only counts when everything before it succeeded.
  if (w.block != nullptr) DisposeHandle(w.block);
  file = {};
  file.ioParam.ioRefNum = w.ref_num;
  const OSErr closed = PBClose(&file, false);
  if (ok && closed != noErr) {
    w.error = closed;
    ok = false;
  }
  return ok;
}

// The temporary file takes the place of the old one, typed as a pyramid file.
bool put_in_place(pyramid_writing& w, const image_name_info& spec, StringPtr temporary) {
  std::string from, to;
  if ((w.error = resolve_file_path(spec.volume, long(spec.directory), temporary, &from)) != noErr ||
      (w.error = resolve_file_path(spec.volume, long(spec.directory), spec.name, &to)) != noErr)
    return false;
  // The old file is replaced only here, after the temporary is complete and closed.
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    w.error = ioErr;
    return false;
  }
  Str63 name;
  copy_pstring(name, spec.name);
  HParamBlockRec pb = file_block(spec, name);
  // Type and creator are set on the renamed file, and a failure here is ignored.
  if (PBHGetFInfo(&pb, false) == noErr) {
    pb.fileParam.ioFlFndrInfo.fdType = four_cc("PYRA");
    pb.fileParam.ioFlFndrInfo.fdCreator = pyramid_creator;
    // PBHGetFInfo leaves the file number in the field ioDirID shares, so the directory is set
    // again before PBHSetFInfo.
    pb.fileParam.ioDirID = long(spec.directory);
    PBHSetFInfo(&pb, false);
  }
  flush_volume(spec.volume);
  return true;
}

// The levels the writing made and the record go; level 0, the image, stays with its holders.
void give_up_pyramid(pyramid_record* pyramid) {
  // Starts at 1, because level 0 is the image itself and stays with its holders.
  for (int16_t level = 1; level < pyramid->level_count; ++level) release_image_record(&pyramid->levels[level]->header);
  DisposePtr(reinterpret_cast<Ptr>(pyramid));
}

}  // namespace

int16_t write_pyramid_file(image_record* image) {
  if (image == nullptr) return 1;
  // Levels above 0 are reduced from the image in memory before any file is touched.
  pyramid_record* pyramid = build_pyramid_levels(image);
  if (pyramid == nullptr) {
    report_error(message_no_memory);
    return 1;
  }
  image_name_info spec = {image->file_volume, image->file_directory, {}};
  copy_pstring(spec.name, image->file_name);
  Str63 temporary;
  temporary_name(spec.name, temporary);
  pyramid_writing w;
  // put_in_place runs only after the temporary is fully written and closed.
  const bool written = write_temporary(w, pyramid, image, spec, temporary) && put_in_place(w, spec, temporary);
  // The built levels go whether or not the writing succeeded.
  give_up_pyramid(pyramid);
  if (written) return 0;
  HParamBlockRec pb = file_block(spec, temporary);
  // The temporary is removed, and the result of the delete is ignored.
  PBHDelete(&pb, false);
  report_error(w.error == dskFulErr ? message_disk_full : message_not_written);
  // 2 when writing stopped without a file error, for example a short write or a tile that could
  // not be loaded; 1 otherwise.
  return w.error == noErr ? int16_t(2) : int16_t(1);
}
