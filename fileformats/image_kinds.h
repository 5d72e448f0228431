// The image kinds that File > Open, dropped files and the image browser know: each Mac file type
// with its kind number (stored in the document), the item of string list 1 that names it, and
// the reader and size probe that its reader's install step fills in. A kind whose reader is not
// there yet is listed and named, and refused when opened.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// Image file kinds, stored in the document (file_settings[0]).
enum image_file_kind : int16_t {
  native_image_kind = 1,
  tiff_image_kind = 2,
  pict_image_kind = 3,
  photoshop_image_kind = 4,
  old_photoshop_image_kind = 5,
  bmp_image_kind = 6,
  pcx_image_kind = 7,
  targa_image_kind = 8,
  gif_image_kind = 9,
  jpeg_image_kind = 10,
  pyramid_image_kind = 12,
};

// Reads the file open in global_stream into a new document, or into the current one when
// replacing; none after the reader's message. Only the native reader reads chunks.
using image_reader = image_record* (*)(const image_name_info* spec, bool replace, bool read_chunks);
// The height and width from the headers of the open file; both 0 when it has none usable.
using image_size_probe = void (*)(short ref_num, int32_t* height, int32_t* width);

struct image_kind {
  OSType type;
  int16_t kind;
  int16_t name_item;
  image_reader reader;     // none: not readable yet
  image_size_probe probe;  // none: the size is not shown
};

// The kind of files of this Mac type; none for a type that is no image kind.
const image_kind* find_image_kind(OSType type);
// Fills in the reader and probe of a kind; its reader's install step calls it.
void install_image_reader(OSType type, image_reader reader, image_size_probe probe);
// The size that the headers of the named file of the volume's folder give, through its kind's
// probe; 0 x 0 when the kind has none or the file cannot be opened.
void probe_image_file(const image_kind& kind, int16_t volume, ConstStr255Param name, int32_t* height, int32_t* width);
// The install step of every image reader there is.
void install_image_readers();
