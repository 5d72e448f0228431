// A new document holding a flattened copy of an image: the picture its layers show, every pixel
// opaque, in a window of its own. A model that needs a texture another model already uses
// gets such a copy.
#pragma once

#include "imagestore/image/image_record.h"

// The copy, named by item 5 of string list 1 with the image's name (cut to 28 characters and an
// ellipsis when longer than 29), in the image's folder. None after alert 73 (no document) or
// message 11 (no memory to copy through).
image_record* new_document_from_image(image_record* image);
