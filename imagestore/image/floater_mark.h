// A floater is told from a document by its zoom index; the floaters and the friskets both ask.
#pragma once

#include "imagestore/image/image_record.h"

inline bool is_floater(const image_record* r) { return r->zoom_index == floater_zoom_mark; }
