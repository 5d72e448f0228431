// A model file open for reading: a parameter block of the File Manager that serves as the file's
// handle and carries its reference number, the transfer and the position.
#pragma once

#include "scene3d/scene_record.h"
#include "toolbox/files.h"

struct file_block {
  ParamBlockRec pb;  // ioRefNum, the transfer and the position of the next read
};

// Opens the file that spec names, read only; none when it cannot be opened.
file_block* open_file_spec(const file_spec_record& spec);
// The open file's length in bytes; false when the File Manager cannot tell.
bool file_block_length(file_block* file, Size* length);
// The next transfer starts at offset from the start of the file.
void seek_file_block(file_block* file, Size offset);
// Reads count bytes; noErr only when all of them came.
OSErr read_file_block(file_block* file, void* buffer, Size count);
// Closes the file and frees the block.
OSErr close_file_block(file_block* file);
