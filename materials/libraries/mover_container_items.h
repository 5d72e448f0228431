// Moving items between two library container files (portfolios, patterns, image hoses): a copy
// brings the item's thumbnail, friskets, tiles block by block and a group's members; a copy that
// cannot complete gives back whatever it took in the destination.
#pragma once

#include "materials/libraries/library_container.h"

// Copies the record at the position (with everything it refers to) into the destination; its new
// position, or no record (message 246) when the copy cannot complete. A top-level copy counts as
// one more item of the destination.
record_position copy_floater_record(library_container* source, library_container* destination,
                                    record_position position, bool top_level);

// Copies the top-level item of that name; an item of that name in the destination is replaced
// once the copy is stored, so a failed copy loses nothing. False when nothing was copied.
bool copy_container_item(library_container* source, library_container* destination, ConstStr255Param name);

// The first top-level item of the old name takes the new name (at most 63 characters). False
// when there is none or it cannot be written.
bool rename_container_item(library_container* lib, ConstStr255Param old_name, ConstStr255Param new_name);
