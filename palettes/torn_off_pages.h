// Torn-off pages: a page of a palette shown in a palette window of its own beside its parent,
// in a palette record numbered minus its parent's. The page moves with all its objects, radio
// groups and drawer; only its vertical places change, by the parent's selector strip.
#pragma once

#include <cstdint>

#include "palettes/palette_records.h"
#include "toolbox/types.h"

// The band at the top of every palette window that belongs to the base page.
constexpr int16_t selector_strip_height = 56;

// Tears page s of the parent off into a window whose content's top-left is the place's
// (global). Nothing when the page is not in the parent (already torn off, or none); memory or
// a window that cannot be had shows a diagnostic and leaves the page in its parent. The
// colour palette's page 1 is the page of its display mode (6 or 7 for modes 1 and 2).
void new_palette_window(palette_record* parent, int16_t s, const Rect* place);
// Puts the torn-off palette's page back into its parent, whose tab for it becomes usable
// again, and frees the torn-off window and record. Nothing without a parent.
void reattach_palette_state(palette_record* torn_off);
// Start-up, after the palettes are built: the pages that the layout shows in windows of their
// own are torn off there, their tabs left flat and dimmed.
void open_torn_off_pages();

// The torn-off palette that shows page s of the palette numbered n, or none.
palette_record* torn_off_palette(int16_t n, int16_t s);
