// The Edit menu's Undo, Redo, Fade and Paste items, set just before the menus are shown or
// searched, and after each undo or redo step.
#pragma once

#include <cstdint>

void set_undo_items();

// String list 1's words of the Undo and Redo items.
enum : int16_t { undo_word_text = 68, redo_word_text = 69, cannot_undo_text = 70, cannot_redo_text = 392 };
