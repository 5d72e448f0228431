// Palette repaint: a rectangle of a palette window is composed off screen in the quick pic
// (the background tiled, then two passes of every object's draw procedure, the base page's
// objects before the shown page's), copied to the window in one CopyBits, and finished by a
// third pass that draws straight into the window.
#pragma once

#include "palettes/palette_records.h"
#include "toolbox/types.h"

// The shown page's size, (0, 0, height, width).
Rect shown_page_rect(const palette_record* palette);
// Repaints that part of the window (window coordinates) now; nothing for a hidden window.
void repaint_palette_rect(palette_record* palette, const Rect* rect);
// The background and the first pass only: what lies under a palette slider's thumb and text.
void repaint_palette_rect_pass1(palette_record* palette, const Rect* rect);
