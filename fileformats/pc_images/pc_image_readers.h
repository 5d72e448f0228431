// Readers of Windows and PC image files: Windows bitmaps (Mac type 'BMP '), PCX files ('PCX ')
// and Targa files ('TPIC'), each with the size probe of the open dialog.
//
// Each reads the file open in global_stream (its ioRefNum set) into a new document, or into the
// current one when replacing. A header it cannot read gives its message (BMP 144 or 147, PCX
// 145, Targa 146) and no document; data that ends early leaves the rest of the image white
// after message 17.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

image_record* read_bmp(const image_name_info* spec, bool replace, bool read_chunks);
image_record* read_pcx(const image_name_info* spec, bool replace, bool read_chunks);
image_record* read_tga(const image_name_info* spec, bool replace, bool read_chunks);

// The height and width from the header of the open file, whole; both left 0 when the file is
// shorter than the header.
void bmp_size_probe(short ref_num, int32_t* height, int32_t* width);
void pcx_size_probe(short ref_num, int32_t* height, int32_t* width);
void tga_size_probe(short ref_num, int32_t* height, int32_t* width);

// Fills in the BMP, PCX and Targa rows of the table of image kinds.
void install_pc_image_readers();
