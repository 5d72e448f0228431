// What the commands that rebuild a floater (trim, canvas size) share: the new floater takes
// over the old one's note, friskets and place in the selection.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// A copy of the item's note text in a new block of the copy's (none when it has none).
void copy_note_text(const cruiser* item, cruiser* copy);
// The old floater's friskets move over to the new one (the old ring is left empty), moved by
// (dh, dv) pixels, and the new one draws through them.
void take_over_friskets(image_record* from, image_record* to, int16_t dh, int16_t dv);
// A selected replacement of the document's current item becomes current, its bounds the
// selection rectangle.
void follow_replacement(image_record* document, cruiser* replaced, cruiser* replacement);
