// Taking a layer item out of a document (after a drop or a cut, and for the Delete command).
// The item is not freed: the caller or the undo record keeps it. An open group is left alone:
// its selected members are taken out one by one.
#pragma once

#include "imagestore/image/image_record.h"

// Unlinks the item, recomputes the holding top-level group's bounds and ends the document's
// floating selection. With record_undo an undo record of kind 4 keeps the item and its place
// first; false, with message 249 and nothing changed, when that record cannot be begun.
bool remove_layer_item(image_record* document, cruiser* item, bool record_undo);
// The same in the current document inside the Delete command's open undo record, which keeps
// the item.
void delete_layer_item(cruiser* item);
