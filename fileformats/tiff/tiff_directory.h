// The TIFF header and the choice of the image file directory (IFD) that holds the image, shared
// by the reader (through a stream) and the size probe (through the File Manager).
#pragma once

#include <cstdint>

// Reads count bytes at offset from the start of the file; false when they are not all there.
using tiff_read_at = bool (*)(void* context, uint32_t offset, void* bytes, uint32_t count);

struct tiff_source {
  tiff_read_at read;
  void* context;
  uint32_t length;   // of the file
  bool big_endian;   // "MM"

  uint16_t u16(const uint8_t* bytes) const;
  uint32_t u32(const uint8_t* bytes) const;
};

// One entry as it stands in the directory: its value field kept as its four bytes.
struct tiff_field {
  bool present;
  uint16_t type;
  uint32_t count;
  uint8_t value[4];
};

// The tags the reader uses. Each directory starts from the defaults; the image's size, its
// samples a pixel and its strip offsets keep what an earlier directory gave them.
struct tiff_directory {
  uint32_t new_subfile_type;
  uint32_t subfile_type;
  uint32_t width;
  uint32_t height;
  uint32_t samples;
  tiff_field bits;         // 258
  tiff_field compression;  // 259
  uint32_t photometric;
  tiff_field strip_offsets;
  uint32_t rows_per_strip;
  tiff_field strip_counts;
  tiff_field xresolution;
  uint32_t planar;
  uint32_t resolution_unit;
  uint32_t predictor;
  tiff_field colour_map;
};

enum tiff_directory_result : int16_t { tiff_directory_found = 0, tiff_no_image = 36, tiff_not_a_tiff = 40 };

// Reads the header and walks the chain of directories to the first full-resolution image (not a
// reduced-resolution image nor a transparency mask); a chain that ends, leaves the file or comes
// back to a directory already read holds no image.
tiff_directory_result choose_tiff_directory(tiff_source* source, tiff_directory* directory);

// Value index of the field: from the entry itself when the whole array fits in it, else from
// the file at the entry's offset; false when it is not in the file.
bool tiff_field_value(const tiff_source& source, const tiff_field& field, uint32_t index, uint32_t* value);
