// Fade: takes back part of the last change by mixing every pixel its undo step saved toward
// the saved value. The step itself stays as it was, so Undo after Fade still restores the
// state before the change; Fade adds no step of its own.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

struct image_record;
struct undo_record;

extern int16_t fade_amount;  // percent; 50 at first, kept between uses

// The saved tiles of the record in document coordinates, held inside the document.
Rect fade_undo_bounds(const undo_record* record);

// A pixel of the image mixed toward its saved value by w (0 to 65535), its mask byte kept.
uint32_t faded_pixel(uint32_t pixel, uint32_t saved, uint32_t w);
// The same on the wet layer, where 0 is no paint: an empty pixel stays empty, and an empty
// saved pixel counts as white.
uint32_t faded_wet_pixel(uint32_t pixel, uint32_t saved, uint32_t w);

// Mixes every saved tile of the record's target toward its saved copy by the fraction (0 to
// 1.0), with progress that cannot be cancelled; the document is redrawn and marked changed.
void fade_undo_record(undo_record* record, double fraction);

// Row y of the image from column left as Fade's preview shows the record's step faded by w (0 to
// 65535): the saved pixels mixed into the image's own, or the faded wet layer over them, or the
// faded floater composited at its place. scratch holds 3 x width pixels.
void fade_preview_row(undo_record* record, image_record* image, int16_t y, int16_t left, int16_t width, uint32_t w,
                      uint32_t* row, uint32_t* scratch);

// The Edit menu's Fade: the dialog over the current document's newest step, when Fade can
// take it back.
void fade_command();
