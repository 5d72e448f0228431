// Friskets > Convert to Shapes: the selected friskets of the current document become path
// shapes (a traced polygon is fitted with cubics first), with undo.
#pragma once

#include "masks/frisket_records.h"

constexpr int16_t undo_name_friskets_to_shapes = 229;

void friskets_to_shapes();
// The per-frisket step: the frisket becomes a shape on the scratch ring of new shapes and is
// freed; left alone when it cannot be fitted or the shape cannot be made. Always none.
frisket_shape* frisket_to_shape(frisket_shape* f);
