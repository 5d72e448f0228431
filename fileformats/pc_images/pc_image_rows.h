// What the BMP, PCX and Targa readers share: the run of rows from the file into a new document
// (or the current one, when replacing), a byte source for their run-length codings, and
// little-endian fields.
#pragma once

#include <cstdint>

#include "fileformats/file_stream.h"
#include "fileformats/heap_block.h"
#include "imagestore/image/image_record.h"

constexpr int32_t pc_largest_side = 32767;
constexpr uint32_t pc_white_pixel = 0x00FF'FFFF;  // a row past the end of the data
constexpr uint32_t pc_opaque = 0xFF00'0000;

inline uint16_t pc_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t pc_u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Bytes pulled one at a time from global_stream through a read buffer, for the run-length
// codings. Past the end of the data it gives zeros and remembers that it ran dry.
struct pc_byte_source {
  heap_block buffer;
  int32_t capacity = 0;
  int32_t filled = 0;
  int32_t at = 0;
  bool dry = false;

  bool open(int32_t size);
  uint8_t next() {
    if (at == filled && !refill()) return 0;
    return buffer.bytes()[at++];
  }

 private:
  bool refill();
};

// One run of a file's rows: decode(file_row, out) fills out with the width's packed pixels and
// answers false when the data ended before the row was whole.
struct pc_image_rows {
  int32_t height;
  int32_t width;
  int16_t progress_item;
  bool bottom_first;
  bool (*decode)(void* reader, int32_t file_row, uint32_t* out);
  void* reader;
};

// The checked size becomes the image: a side above 32,767 cannot be made (message 73).
// Makes the document, writes every row with progress (no cancel), and gives the rows from the
// first that the data did not cover on white, with message 17; none after message 11 or 73.
image_record* read_pc_image_rows(const image_name_info* spec, bool replace, const pc_image_rows& rows);
