// The brush picture: 65 x 64 pixels sampled from the current document's selection (the whole
// image when nothing is selected), kept in the brush library as the brush's 'PICT'.
#pragma once

#include "toolbox/types.h"

// The picture of the current document's selection; none without a document or memory.
Handle make_thumbnail_picture();
// Stores the picture under the brush's name: a picture of that name is replaced after caution
// alert 8 answers 1 (2 keeps it, and false), the new one made before the old one goes. False
// when nothing was stored.
bool save_brush_picture(ConstStr255Param name);
