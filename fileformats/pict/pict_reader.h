// PICT files (Mac type 'PICT'): the picture after the file's 512-byte header is played by the
// toolbox's DrawPicture into a 32-bit band of rows at a time, its data fed from the file by the
// reader's own picture-data procedure, and each band is copied into the image.
//
// A version 2 picture with an extended header takes its source rectangle and resolution, any
// other its frame at 72 pixels per inch. A picture smaller than 2 x 2 opens nothing; data that
// ends early stops the drawing there and leaves the rest white.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Reads the file open in global_stream (its ioRefNum set) into a new document, or into the
// current one when replacing.
image_record* read_pict(const image_name_info* spec, bool replace, bool read_chunks);

// The picture's height and width; left as they were when the file is shorter than its header.
void pict_size_probe(short ref_num, int32_t* height, int32_t* width);

// Fills in the PICT row of the table of image kinds.
void install_pict_reader();
