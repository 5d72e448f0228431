// Helpers around dialogs: placing a dialog on the main screen, the ring around the default
// button, the etched group frame, lists drawn by the program, and shortening a text to a width
// with an ellipsis.
#pragma once

#include <cstdint>

#include "toolbox/dialogs.h"
#include "toolbox/lists.h"

// The handle of a dialog's item, with its rectangle in box when box is given.
Handle dialog_item_handle(DialogPtr dialog, int16_t item, Rect* box = nullptr);
// The rectangle of a dialog's item.
Rect dialog_item_rect(DialogPtr dialog, int16_t item);

// The dialog of the resource id moved, in front, to the horizontal centre of the main screen
// and to percent of the free height below the menu bar; not shown. None when it cannot be made.
DialogPtr new_dialog_centred(int16_t dialog_id, void* storage, WindowPtr behind, int16_t percent);
DialogPtr new_dialog_centred_half(int16_t dialog_id, void* storage, WindowPtr behind);
// new_dialog_centred_half, then the arrow cursor, shown, with its default ring.
DialogPtr show_centred_dialog(int16_t dialog_id, void* storage, WindowPtr behind);

// The button a key answers: Return and Enter the default button (1), Escape Cancel (2); 0 for
// any other key.
int16_t button_of_key(const EventRecord* event);

// A rounded ring 3 pixels thick around item 1 when it is an enabled push button.
void draw_default_ring(DialogPtr dialog);
// An etched frame on r with the text of item n + 1 as its title over the top edge.
void draw_group_box(DialogPtr dialog, const Rect* r, int16_t item);
// Inverts a frame 2 pixels wide just outside the rectangle, each corner once: a selected cell of
// a list dialog. Done twice, the port is as it was.
void invert_frame_2px(const Rect* r);

// Lists made with the list definition id are drawn by the procedure from now on; false for id
// 0, the standard text definition, which cannot be replaced. release_ldef_stub ends it, when
// the last list of that id has been disposed.
bool make_ldef_stub(int16_t list_definition_id, ListDefProcPtr draw);
void release_ldef_stub(int16_t list_definition_id);

// False when the text is no wider than width; otherwise drops characters from its end (never
// the first) until it fits with an ellipsis behind it, appends the ellipsis and answers true.
bool truncate_with_ellipsis(unsigned char* text, int16_t width);
