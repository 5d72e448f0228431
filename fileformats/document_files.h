// Opening and saving image documents named by volume, folder and name: reading a file by its Mac type
// and saving a document in the native format. The Open, Save and Save As commands call these
// after their dialogs have named the file.
#pragma once

#include <cstdint>

#include "fileformats/image_kinds.h"
#include "imagestore/image/image_record.h"

// While false, a file of a type no reader knows is refused without a message.
extern bool report_unknown_file_types;

// Opens the file read-only and reads it with the reader of its Mac type's image kind into a new
// document (or into the current one when replacing). The document takes the file's volume,
// directory and name and its kind. False, after the message, when the file is of no kind that
// can be read, or cannot be opened or read.
bool read_image_by_type(const image_name_info* spec, bool replace, bool read_chunks, image_record** document,
                        int16_t* kind);

// The document was read from or saved to a file (its opened_flag) that is still there: Save
// needs no name. A new document is never saved over a file that happens to have its name.
bool document_has_file(const image_record* document);

// Saves the document in the native format as spec: into a temporary file in the same folder
// that takes the old file's place only once it is complete, so a failure (disk full, an
// unwritable folder) leaves the old file as it was. On success the document takes the new
// name (and its window the title), is unchanged, and its preview picture is stored in the folder
// (Save and Save As). False after the message on failure.
bool save_document_as_native(image_record* document, const image_name_info* spec);

// Removes the temporary files (".NAME.saving") that saves killed outright left in the folder.
void remove_unfinished_saves(int16_t volume, uint32_t directory);
