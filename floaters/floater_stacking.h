// Restacking a layer item within the ring that holds it (the document's layer ring or a group's
// members): items are drawn in ring order, so the last is on top. Each is one undo step (kind 5).
#pragma once

#include "imagestore/image/image_record.h"

void bring_item_to_front(image_record* document, cruiser* item);
void send_item_to_back(image_record* document, cruiser* item);
// One step past the next item above (or below) that overlaps the item; to the top (or bottom)
// when none does.
void bring_item_forward(image_record* document, cruiser* item);
void send_item_backward(image_record* document, cruiser* item);

// The floater palette's buttons 28 to 31, on the current item of the current document.
void bring_to_front_command();
void send_to_back_command();
void bring_forward_command();
void send_backward_command();
