// GIF files (Mac type 'GIFf', "GIF87a" and "GIF89a"): the first image, its interlaced rows put in
// their places, decoded a 300-byte portion of its data at a time; a transparent colour becomes
// the image's mask.
//
// A file that is no GIF, or has a damaged block before its image, gives message 408, another
// version 409; data that does not decode gives 410 (412 when the decoder's string pool ran out)
// and no document. Data that ends early leaves the rows it did not reach white.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Reads the file open in global_stream (its ioRefNum set) into a new document, or into the
// current one when replacing.
image_record* gif_read(const image_name_info* spec, bool replace, bool read_chunks);

// The first image's height and width; left as they were when the file has none.
void gif_probe(short ref_num, int32_t* height, int32_t* width);

// Fills in the GIF row of the table of image kinds.
void install_gif_reader();
