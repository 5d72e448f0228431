// The internal clipboard: one layer item that Copy and Cut fill from the current document and
// that Paste copies into it. Nothing goes out to the desktop's clipboard; a picture that comes
// in from it (as the scrap's 'PICT' item) becomes the clipboard floater.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"
#include "toolbox/types.h"

// The clipboard's item (an image floater or a group with its members), owned here; none when
// empty. Raw scrap data that was never drawn; none.
extern cruiser* clipboard_floater;
extern Handle clipboard_scrap_handle;
// The scrap count as last seen, and whether the program emptied the scrap for its own Copy.
extern int16_t last_scrap_count;
extern uint8_t clipboard_owned;
// Raised only while Command-Shift-V pastes: the pasted item keeps its stored place.
extern uint8_t paste_in_place;

// Edit > Copy: the current floater, or the canvas under the selection, onto the clipboard.
// False when nothing was copied (no selection, no memory, no floater record).
bool copy_command();
// Edit > Cut: Copy, then the floater leaves the document or the canvas there takes the paper
// colour, with undo. Nothing is erased when the Copy failed.
void cut_command();
// Edit > Clear: the selection's contents go without touching the clipboard.
void clear_command();
// Paste: a copy of the clipboard's item on top of the layers, selected and current, centred on
// the view (at_point: its top-left at (left, top)); 1 when an item was pasted.
int16_t paste_command(uint8_t at_point, int16_t left, int16_t top);
// Command-Shift-V: paste_command with paste_in_place raised.
void paste_in_place_command();
// Paste into New Image: a new document of the clipboard floater; only for an image floater.
bool paste_into_new_image();

// The system scrap: emptied (ZeroScrap; message 18 on -42), claimed for the program's own Copy,
// checked for a change made outside, and imported as a picture.
int16_t clear_system_scrap();
int16_t claim_scrap();
void check_scrap_changed();
void import_scrap();
// Empties the clipboard and the scrap.
void discard_clipboard();
// Copy keeps its data in the program: nothing is handed to the desktop; always false.
bool export_clipboard();

// What the clipboard holds, for the menus: 0 empty, 1 an image floater, 2 a group.
int16_t clipboard_contents();

// The picture size that the import takes: each side above 1, at most 32,767, and at most
// 16,000,000 pixels in all.
bool picture_size_importable(int32_t height, int32_t width);

// Menu rows of Edit 5, 6, 8, Paste 1 and 2, and Command-Shift-V.
void install_clipboard();
