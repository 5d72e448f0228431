// JPEG files (Mac type 'JPEG'), decoded band by band by the JPEG codec (platform/jpeg) through
// data callbacks over global_stream's parameter block.
//
// The codec is started once, by the reader's install step; when it could not be started JPEG
// files open as no image and show no size. A codec error gives message 445 with the codec's
// status number, a CMYK or YCCK image message 453; none of them leaves a document.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Starts the codec for the run; false when it could not be started.
bool jpeg_codec_init();

// Reads the file open in global_stream (its ioRefNum set) into a new document, or into the
// current one when replacing.
image_record* read_jpeg(const image_name_info* spec, bool replace, bool read_chunks);

// The height and width from the open file's header; left as they were when it has none.
void jpeg_size_probe(short ref_num, int32_t* height, int32_t* width);

// Starts the codec and fills in the JPEG row of the table of image kinds.
void install_jpeg_reader();
