// Byte order of the program's own resource types and of the native file's chunks.
//
// Resources and chunks are big-endian on disk and in the machine's order in memory.
// flip_resource converts one block in place, either way: direction 1 (kResourceFlipToMemory)
// after reading, 0 (kResourceFlipToFile) before writing. Counts and sizes inside a block are
// read in memory order, and every word converted lies inside the block, whatever the counts say.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

constexpr int16_t swap_type_count = 63;
// The 63 converted types, in their fixed order, then a zero word.
extern const OSType swap_type_table[swap_type_count + 1];

// The chunk type converted like a resource although it is not in the table.
constexpr OSType wrap_chunk_type = four_cc("WRAP");

// Converts a block of the type at table index (or wrap_index for WRAP); returns 1.
constexpr int16_t wrap_index = -1;
int16_t flip_resource(int16_t direction, int16_t type_index, long size, void* data);

// The index of the type's first entry in the table; wrap_index for WRAP; -2 for a type that is
// never converted.
constexpr int16_t not_converted = -2;
int16_t swap_type_index(OSType type);

// The Resource Manager's callback; start-up registers it with
// set_resource_flip(resource_flip_callback, swap_type_table) before any resource file is read.
void resource_flip_callback(short direction, short type_index, long size, void* data);
