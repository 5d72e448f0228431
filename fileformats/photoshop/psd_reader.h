// Reading Photoshop documents (Mac type '8BPS') into image documents: the bottom layer or the
// merged image becomes the document's pixels, every other layer a floater with its bounds,
// opacity, blend mode, name and mask, an alpha channel the document's mask, and the saved paths
// friskets.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Reads the file open in global_stream (its ioRefNum set) into a new document, or into the
// current one when replacing. whole_document: the file is a Photoshop document whose data is all
// in the file ('8BPS'); the older kind ('8BIM') keeps its description in resources and is not
// read. None after the reader's message; the document and floaters made before a failure go.
image_record* read_psd(const image_name_info* spec, bool replace, bool whole_document);

// The height and width of the open file's header, whole; left as they were when it is no
// Photoshop document of version 1.
void psd_size_probe(short ref_num, int32_t* height, int32_t* width);

// Fills in the Photoshop row of the table of image kinds.
void install_psd_reader();
