// The pixel images of the bits opcodes (BitsRect, PackBitsRect, DirectBitsRect and their
// region forms): their pixel map headers, colour tables and rows, plain or packed, read into a
// map that CopyBits draws from, and written from the pixels a port copies.
#pragma once

#include <pixman.h>

#include "toolbox/quickdraw/pictures/picture_bytes.h"
#include "toolbox/quickdraw/pictures/picture_reader.h"
#include "toolbox/quickdraw/records.h"
#include "toolbox/quickdraw/surface.h"

struct picture_pixmap {
  int row_bytes;  // flags removed
  Rect bounds;
  int pixel_size;  // 1, 2, 4, 8 indexed; 16, 32 direct
  int pack_type;
  int cmp_count;
  uint32_t colours[256];  // the packed colour of each index value
};

// Reads the image's header: from rowBytes (after the base address for a direct opcode) up to
// and including the colour table. False when the reader fails or the header cannot be drawn.
bool read_pixmap_header(picture_reader& in, bool direct_opcode, picture_pixmap* out);

// The rows of an image that are kept, counted from its top: [first, last).
struct picture_rows {
  int first, last;
};

// Reads the rows (packed unless `plain`) into out: a 1-bit, 8-bit indexed (the picture's
// colours) or 32-bit pixel map with its own pixels and table, freed by free_picture_image.
// Only the `wanted` rows are unpacked and kept (out's bounds are theirs); the others are read
// past by their counts. With none wanted, out stays empty. pictureDataErr for damaged rows,
// noMemForPictPlaybackErr without memory.
OSErr read_pixel_rows(picture_reader& in, const picture_pixmap& header, bool plain, picture_rows wanted,
                      PixMap* out);
void free_picture_image(PixMap* image);

// The widest image that one bits opcode holds at a depth (the row length is 14 bits).
int widest_bits_image(int depth);
// Appends the data of a bits opcode (what follows the opcode) for the pixels of `area` (within
// the map) of the map s; returns the opcode: PackBitsRect for 1 and 8 bits, DirectBitsRect for
// 32, or their region forms when there is a mask.
int16_t write_bits_opcode(picture_bytes* out, const surface& s, const Rect& area, const Rect& src_rect,
                          const Rect& dst_rect, int16_t mode, const pixman_region32_t* mask);
