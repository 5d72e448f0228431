// The floater adjuster's drop on the portfolio drawer: the dragged item is stored as a named
// item of the portfolio library and leaves the document.
#pragma once

#include "toolbox/quickdraw/records.h"
#include "toolbox/types.h"

struct image_record;

// A 32 x 32 grey frame in XOR round the point of the drawer's port; drawn twice it is gone.
void portfolio_drop_highlight(Point point, GrafPtr drawer_port);
// The release over the drawer: asks the name (dialog 126) and stores the current item. copy: the
// item is an Option-drag's copy; began_undo: this press began the newest undo record, which a
// refusal or a cancel undoes.
void drop_into_portfolio(image_record* document, bool copy, bool began_undo);
// The named item's store, after the name was asked: the item goes back to where the drag
// began and leaves the document (a copy for good, otherwise under undo), unless the store failed
// and it is no copy.
void store_dropped_item(image_record* document, ConstStr255Param name, bool copy);
