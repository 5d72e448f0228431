// The preview pictures of a folder's images: one 'PICT' an image file, named by the file's
// name, in the folder's preview file (item 13 of string list 3), 120 pixels on the image's
// longer side. Save writes them; the open dialog shows them.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/quickdraw.h"

constexpr int16_t preview_side = 120;

// The preview's height (v) and width (h) for an image of this size: 120 on the longer side,
// the other in proportion (at least 1).
Point preview_size(int16_t height, int16_t width);
// A picture frame fitted into area keeping its shape, centred along the shorter side; an
// empty frame gives an empty rectangle.
Rect fit_preview(const Rect& frame, const Rect& area);

// Stores the document's reduced picture under its file name in the preview file of its folder
// (made when missing), in place of an earlier one. Nothing when memory or the folder refuses.
void write_preview_picture(image_record* document);
// The preview picture of the named file, detached from the preview file; none when the folder
// has no preview file, the file is damaged or it holds no picture of that name.
PicHandle read_preview_picture(int16_t volume, uint32_t directory, ConstStr255Param name);
