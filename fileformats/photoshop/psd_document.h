// What the Photoshop reader's parts share while a file is read: the header's facts, the
// sections' places, the friskets made from paths, and the document being filled.
#pragma once

#include <cstdint>

#include "fileformats/photoshop/psd_records.h"
#include "imagestore/image/image_record.h"
#include "shell/rings.h"

struct psd_document {
  uint32_t file_length;
  psd_header header;
  int32_t height;
  int32_t width;
  int32_t channels_used;  // the colour channels read, and the alpha channel
  bool alpha;
  bool has_resolution;
  psd_resolution_info resolution;
  ring_node friskets;  // made from the saved paths; the document takes them over
  uint32_t layer_info_start;  // the layer count
  uint32_t layer_info_end;
  uint32_t merged_start;      // the merged image's compression word
  int32_t layer_info_length;
  int16_t layer_count;        // as stored: negative for a first layer with transparency
  image_record* document;
  bool background;  // the bottom layer went into the document
  bool paper;       // every layer became a floater over the paper colour
};

// Reads count bytes at the stream's position; false when the data ended first.
bool psd_read(void* bytes, int32_t count);
// Every row of the document in the paper colour of new images, mask 255; false without memory.
bool psd_fill_with_paper(const psd_document& d);
// The progress after a step: the stream position in the file, cancel checks off.
void psd_progress(const psd_document& d);

// The layer section: the bottom layer into the document (unless every layer becomes a floater)
// and every other layer a floater at the end of the document's layer ring. 0, or the message
// that refuses the file.
int16_t read_psd_layers(psd_document* d);
