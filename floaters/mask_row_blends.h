// Putting a result into a row only inside the mask: the blends by which effects and plug-ins
// apply their work to the selection.
#pragma once

#include <cstdint>

#include "imagestore/image/image_record.h"

// Each destination pixel moves toward the source pixel by the inside weight of a mask byte
// (255 - m of the destination's with use_dst_alpha, else the source's), dithered; the pixel
// whose mask was used gives the result its mask byte. Mask 0: the source shows; 255: the
// destination stays.
void blend_row_by_alpha(uint32_t* dst_row, const uint32_t* src_row, int16_t count, bool use_dst_alpha);
// The same weighed by the low (blue) byte of the destination (use_dst_weight) or the source,
// all four bytes blended, the result's low byte the weighing pixel's.
void blend_row_by_low_byte(uint32_t* dst_row, const uint32_t* src_row, int16_t count, bool use_dst_weight);
// After a plug-in changed a rectangle of the document: its result stands only inside the mask,
// mixed with the image as it was before (as its newest undo record saved it) by the result's
// mask byte, which is kept. Nothing without row buffers.
void blend_plugin_result_rect(image_record* document, const Rect& rect);
