// The document a reader fills: a new one, or the current one resized when the file replaces it.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// None, with the message given, when the size is not makeable or the document cannot be made
// (resizing the current document gives its own message).
image_record* document_for_file(const image_name_info* spec, bool replace, int32_t height, int32_t width, bool makeable);
