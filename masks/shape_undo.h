// Shapes in undo records: a shape's geometry (flags, points, bounds) or its attributes (paint,
// style and name) kept in the current document's newest record and exchanged back by reversal.
#pragma once

#include "imagestore/undo/undo_store.h"

// Keeps the shape's geometry at the front of the newest record's geometry ring; an entry that
// cannot be kept gives the record up (incomplete). Nothing without a record.
void save_shape_geometry_for_undo(cruiser* shape);
// Keeps the shape's attributes at the end of the newest record's attribute ring, the same way.
void save_shape_attributes_for_undo(cruiser* shape);

// The exchanges that reversal calls.
void exchange_shape_geometry_entry(shape_geometry_entry* entry);
void exchange_shape_attributes_entry(shape_attribute_entry* entry);
