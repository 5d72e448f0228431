// Opening an image document: from the previewing open dialog or by its file, where a file
// already open gives its open document instead of a second copy.
#pragma once

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// The open document kept in the spec's file, if any (files are compared by their paths).
image_record* document_of_file(const image_name_info& spec);

// The image of spec, or of the file chosen in the open dialog when spec is none (the dialog
// lists every image kind and starts in the folder it was last used in). A file already open
// gives its document, unless the image is a texture, background or reflection image of an open
// model: that is refused with item 44 of string list 600 in alert 6. Otherwise the file is read
// into a new document (without a window). None when cancelled or refused, or after the
// reader's message.
image_record* open_image_command(const image_name_info* spec);
