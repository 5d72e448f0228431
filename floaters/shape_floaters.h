// Shapes become pixels: the fill and the stroke of a shape rendered into floaters that carry
// frisket outlines of them, put in the shape's place with undo; or a shape's outline made a
// frisket of the document.
#pragma once

#include "imagestore/image/image_record.h"

// The fill and stroke floaters of a shape (each none when the shape has no such part), linked
// into no ring. False, with nothing made, when the shape has nothing to render or a floater
// cannot be made or rendered.
bool rasterize_shape(cruiser* shape, image_record** fill, image_record** stroke);
// Replaces a shape of the current document by its floaters (fill below stroke), with undo.
bool convert_shape_to_floaters(cruiser* shape);
// Before a new frisket joins the document: an edited mask is given back to clear, or the active
// friskets lose their selection and are rendered afresh.
void settle_mask_for_new_frisket(image_record* document);
// Adds the shape's fill outline to the current document as its selected frisket and removes the
// shape (through undo when it is in a layer ring).
bool convert_shape_to_frisket(cruiser* shape, bool in_layer_ring);

// Installs the shape conversions into the layer tree, and the shape copy and type into the
// floaters.
void install_shape_floaters();
