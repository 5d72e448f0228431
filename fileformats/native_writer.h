// Writing a document as a native layered image file: the document's header with its canvas,
// wet layer and chunks, then one header for each layer item in layer order, depth-first.
#pragma once

#include "fileformats/file_stream.h"
#include "imagestore/image/image_record.h"

// Writes the document to the file open in stream (its ioRefNum set; the shared buffer made).
// noErr, or the first error of the write: the file is then incomplete.
OSErr write_native_image(image_record* document, file_stream* stream);
