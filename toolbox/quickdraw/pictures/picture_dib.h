// The clipboard's picture form: the 10 picture bytes, then a packed device-independent bitmap
// (a BITMAPINFOHEADER or BITMAPCOREHEADER, its colour masks and table, then the rows,
// little-endian) as the scrap makes from the Windows clipboard.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolbox/quickdraw/records.h"

// Whether the bytes after the picture header open such a bitmap (its header size).
bool is_dib_picture(const uint8_t* data, size_t size);
// Draws the bitmap (data: the bytes after the 10 picture bytes) onto dst through the port's
// bits procedure. Uncompressed and bit-field images of 1, 4, 8, 16, 24 and 32 bits are drawn;
// pictureDataErr for another or a damaged one, noMemForPictPlaybackErr without memory.
OSErr draw_dib_picture(const uint8_t* data, size_t size, const Rect& dst, const QDProcs& procs);
