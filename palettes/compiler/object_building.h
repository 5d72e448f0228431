// Turning a read note into records: the palette object of its kind made from the layer item
// and finished with the note's per-kind words, or the item's art added to an object made before
// (or held until its object is made).
#pragma once

#include <cstdint>

#include "palettes/compiler/note_language.h"
#include "palettes/palette_records.h"

// Flag of an object that has a rectangle outline (its second Rect).
constexpr uint32_t object_has_outline = 0x10000000;

// Makes and links an object of the kind from the item; it becomes the last object made. None
// after the message when it cannot be made (it is then linked nowhere).
palette_object* make_palette_object(int16_t kind, int16_t number, cruiser* item, bool blank, uint8_t style);
// Adds the item's art to the last object made, or holds it for the object of that number.
void add_object_dependence(int16_t dependence, int16_t number, cruiser* item, bool on);

// The object, or the on or off picture of the two-state button just made, that the note asks for.
void finish_object_note(cruiser* item, const note_settings& note);
