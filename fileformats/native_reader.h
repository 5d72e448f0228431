// Reading a native layered image file into a document: the canvas with its mask byte, the wet
// layer, the document's chunks, and the chain of layer items (image floaters and groups, with
// their parameters, friskets and notes), nested by depth.
//
// Every size, count and offset in the file is checked against the file and against memory: a
// damaged file gives the program's message and either nothing (canvas damaged) or the document
// with the layer items read before the damage.
#pragma once

#include <cstdint>

#include "fileformats/file_stream.h"
#include "imagestore/image/image_record.h"

// Reads the file open in global_stream (its ioRefNum set) into a new document, or into the
// current document when replacing. The document chunks are read when read_chunks is set.
image_record* read_native_image(const image_name_info* spec, bool replace, bool read_chunks);

// The height and width in the header at offset 0 of the open file; both 0 when it is shorter.
void probe_native_size(short ref_num, int16_t* height, int16_t* width);

// The largest depth of nested groups a file may have.
constexpr int16_t native_nesting_limit = 32;
