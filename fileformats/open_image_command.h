// Opening an image document: from the previewing open dialog or by its file, where a file
// already open gives its open document instead of a second copy.
#pragma once

#include "imagestore/image/image_record.h"
#include "shell/procedure_tables.h"
#include "toolbox/types.h"

// What opening an image asks of the settings, filled in at start-up.
struct open_image_neighbours_table {
  // The paper colour of new images, which documents read from files that keep none take
  // (0x00RRGGBB); white until start-up fills it in.
  uint32_t (*new_image_paper_colour)() = answers<uint32_t{0x00FF'FFFF}>;
};
extern open_image_neighbours_table open_image_neighbours;

// The open document kept in the spec's file, if any (files are compared by their paths).
image_record* document_of_file(const image_name_info& spec);

// The image of spec, or of the file chosen in the open dialog when spec is none (the dialog
// lists every image kind and starts in the folder it was last used in). A file already open
// gives its document, unless the image is a texture, background or reflection image of an open
// model: that is refused with item 44 of string list 600 in alert 6. Otherwise the file is read
// into a new document (without a window): a file of another kind than the native one takes the
// paper colour of new images, and a read that met an I/O error on the way is reported and kept.
// None when cancelled or refused, or after the reader's message.
image_record* open_image_command(const image_name_info* spec);
