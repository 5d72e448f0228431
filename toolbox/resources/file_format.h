// The resource-file layout on disk, read and written whole.
//
// A file is a 16-byte header (offsets and lengths of the data and of the map), the data (each
// resource a 32-bit length and its bytes) and the map: a 28-byte head, the type list (count - 1,
// then per type its code, its resource count - 1 and the offset of its reference list), the
// reference lists (per resource its id, name offset or -1, attribute byte, 24-bit data offset
// and 4 reserved bytes) and the name list of length-prefixed names. Every number is big-endian.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolbox/types.h"

struct ResourceRecord {
  int16_t id = 0;
  std::string name;  // empty: no name
  uint8_t attributes = 0;
  uint32_t data_position = 0;  // where the data bytes begin in the file (after the length word)
  uint32_t data_length = 0;
};

struct ResourceTypeRecord {
  ResType type = 0;
  std::vector<ResourceRecord> resources;
};

struct ResourceMapRecord {
  uint16_t attributes = 0;
  std::vector<ResourceTypeRecord> types;
};

// Reads and checks the header and map of the open file `fd`: every offset, length and count
// must lie inside the file. Returns noErr, eofErr (an empty file), mapReadErr or readErr.
OSErr read_resource_map(int fd, ResourceMapRecord* map);

// Reads `count` bytes at `position` of the open file `fd`: readErr when they are not all there.
OSErr read_file_bytes(int fd, void* buffer, size_t count, uint64_t position);

// Hands over the data of one resource of the map being written.
using ResourceDataSource =
    std::function<OSErr(ResType type, const ResourceRecord& record, std::vector<uint8_t>* bytes)>;

// Writes a complete resource file for `map` into a temporary file beside `path` and renames it
// over `path` only when it is whole; a file already at `path` keeps its permission bits. On
// success each record's data position and length describe the new file and, when `fd_out` is
// given, it receives a descriptor opened for reading and writing on the new file.
OSErr write_resource_file(const std::string& path, ResourceMapRecord* map, const ResourceDataSource& data,
                          int* fd_out);
