// Reading TIFF files (Mac type 'TIFF') into documents, one row at a time: 1-, 4-, 6- and 8-bit
// grey, 8-bit palette, RGB and RGBA (chunky or planar), uncompressed or under LZW (with
// horizontal differencing), CCITT modified Huffman, PackBits or ThunderScan coding.
//
// Every offset and count in the file is checked against the file: a strip that cannot be read
// or decoded leaves its rows white, and the file then gives message 42 and no document.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Reads the file open in global_stream (its ioRefNum set) into a new document, or into the
// current one when replacing; none after the message, or when the user cancelled.
image_record* read_tiff(const image_name_info* spec, bool replace, bool read_chunks);

// The image's height and width from the open file's chosen directory; 0 x 0 when it is no TIFF
// or holds no usable image.
void tiff_size_probe(short ref_num, int32_t* height, int32_t* width);

// Fills in the TIFF row of the table of image kinds.
void install_tiff_reader();
