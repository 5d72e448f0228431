// The procedures of the brush palette's library controls: the Variants pop-up (pop-up 2) and
// the library's push button (24). The palettes enter them in their tables by control number.
#pragma once

struct dialog_popup;

// Pop-up 2's first procedure: the pop-up shows the Variants menu and its current item.
void bind_variants_popup(dialog_popup* popup);
// Pop-up 2's second procedure: the item chosen becomes the current variant.
void variants_popup_chosen();
// Push button 24: another brush library chosen with the open dialog (type 'QJPB', prompt item
// 120) and opened, its first brush chosen; a library that cannot be opened leaves the previous
// one open.
void open_brush_library_command();
