// Copying pixels between bit maps and pixel maps of any depth, scaling the source rectangle to
// the destination one, through a transfer mode, a mask region and a mask image.
#pragma once

#include "toolbox/quickdraw/records.h"

// Source modes srcCopy to notSrcBic and transparent; ditherCopy (and the dither bit on any mode)
// copies plainly. A 1-bit source takes the port's foreground colour for its 1 bits and the
// background colour for its 0 bits. Into the current port's pixels, the copy goes through the
// port's bitsProc and is clipped to its clip and visible regions; mask_rgn (destination
// coordinates) confines it further. Another mode leaves the destination and sets QDError to
// paramErr.
void CopyBits(const BitMap* src_bits, const BitMap* dst_bits, const Rect* src_rect, const Rect* dst_rect,
              int16_t mode, RgnHandle mask_rgn);
// Copies where the 1-bit mask is set.
void CopyMask(const BitMap* src_bits, const BitMap* mask_bits, const BitMap* dst_bits, const Rect* src_rect,
              const Rect* mask_rect, const Rect* dst_rect);
// A mask of any depth: its black takes the source wholly, its white leaves the destination,
// greys mix the two.
void CopyDeepMask(const BitMap* src_bits, const BitMap* mask_bits, const BitMap* dst_bits, const Rect* src_rect,
                  const Rect* mask_rect, const Rect* dst_rect, int16_t mode, RgnHandle mask_rgn);
// Moves the pixels of r (within the port's clip and visible regions) by dh, dv, erases what is
// uncovered and, when update_rgn is given, sets it to that uncovered part.
void ScrollRect(const Rect* r, int16_t dh, int16_t dv, RgnHandle update_rgn);

// The standard bits procedure: copies into the current port, clipped.
void StdBits(const BitMap* src_bits, const Rect* src_rect, const Rect* dst_rect, int16_t mode, RgnHandle mask_rgn);
