// The fillers of a rectangle, shared by the paint bucket and the Fill command: each fills the
// rectangle of an image from the fill source at an opacity, saving it for undo under the
// menu-name id first, or, in preview mode, writes into the effect preview and saves nothing.
// Each answers false when its rows cannot be had (nothing saved, nothing changed) or when the
// undo save was cancelled (progress.cancelled then stays set for the caller).
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// The colour bytes become the source's, mixed in by the opacity; mask bytes stay.
bool fill_rect_from_source(image_record* image, const Rect& rect, double opacity, bool preview, int16_t menu_name_id);
// The colour bytes move toward the source where the mask is low (where it is high with invert),
// in proportion to 255 - m and to the opacity.
bool fill_rect_through_mask(image_record* image, const Rect& rect, bool invert, double opacity, bool preview,
                            int16_t menu_name_id);
// The mask bytes become the luminance of the source (combined with a floater's mask by its
// mask pair), moved from the old mask byte toward it by the opacity. The preview shows the new
// mask as grey.
bool fill_mask_from_source(image_record* image, const Rect& rect, double opacity, bool preview, int16_t menu_name_id);

// Saves what a fill of the image over rect overwrites: the rectangle of the current document,
// or the current document's floater whole. False when the user cancelled.
bool save_fill_for_undo(image_record* image, const Rect& rect, bool mask_only, int16_t menu_name_id);

// The pixel per mask byte of the through-mask fill (m already inverted when asked), weight w.
uint32_t fill_pixel_through_mask(uint32_t pixel, uint32_t source, uint32_t m, uint32_t w);
// The new mask byte of the mask fill: the luminance combined with the old byte by the floater's
// mask pair (first, second), then the old byte moved toward it by w.
uint8_t filled_mask_byte(uint8_t luminance, uint8_t old, bool combine_first, bool combine_second, uint32_t w);
