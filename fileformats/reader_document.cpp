/*
 * Gives a reader its target document: the current one resized when the file replaces it and one
 * exists, otherwise a new one. Nothing is made when makeable is false. The error message is
 * reported unless a resize of the current document was attempted, since that path gives its own.
 */
#include "fileformats/reader_document.h"

#include "fileformats/file_messages.h"
#include "shell/messages.h"

image_record* document_for_file(const image_name_info* spec, bool replace, int32_t height, int32_t width, bool makeable) {
  const bool into_current = replace && current_document != nullptr;
  image_record* document = nullptr;
  if (makeable)
    document = into_current ? resize_document(int16_t(height), int16_t(width), spec, false)
                            : new_image(int16_t(height), int16_t(width), spec);
  if (document == nullptr && (!into_current || !makeable)) report_error(message_no_document);
  return document;
}
