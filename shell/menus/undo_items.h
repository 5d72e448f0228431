// The Edit menu's Undo, Redo, Fade and Paste items, set just before the menus are shown or
// searched, and after each undo or redo step.
#pragma once

#include <cstdint>

void set_undo_items();

struct image_record;
struct undo_record;
// The document's newest undo step when Fade can take back part of it: a change of the colours
// of the canvas (or its wet layer), or of a floater whose size the change kept; none otherwise.
// The Fade item is enabled by the same test.
undo_record* fadeable_undo_record(image_record* document);

// String list 1's words of the Undo and Redo items.
enum : int16_t { undo_word_text = 68, redo_word_text = 69, cannot_undo_text = 70, cannot_redo_text = 392 };
