// Regions: NewRgn and the region algebra, OpenRgn/CloseRgn recording, and drawing regions.
#pragma once

#include "toolbox/quickdraw/records.h"

RgnHandle NewRgn();  // none when memory is short
void DisposeRgn(RgnHandle rgn);
void CopyRgn(RgnHandle src, RgnHandle dst);
void SetEmptyRgn(RgnHandle rgn);
void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom);
void RectRgn(RgnHandle rgn, const Rect* r);
void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
// Positive distances shrink the region, negative ones grow it.
void InsetRgn(RgnHandle rgn, int16_t dh, int16_t dv);
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst);
Boolean PtInRgn(Point pt, RgnHandle rgn);
Boolean RectInRgn(const Rect* r, RgnHandle rgn);  // true when they share any pixel
Boolean EqualRgn(RgnHandle a, RgnHandle b);
Boolean EmptyRgn(RgnHandle rgn);
void MapRgn(RgnHandle rgn, const Rect* src, const Rect* dst);

// Between OpenRgn and CloseRgn the pen is hidden and the outlines of lines and framed shapes
// drawn in the current port are gathered; CloseRgn makes their inside (even-odd) the region.
void OpenRgn();
void CloseRgn(RgnHandle dst);

// For the other QuickDraw files: the shape inside a region, and recording into an open region.
pixman_region32_t* rgn_shape(RgnHandle rgn);
void rgn_shape_changed(RgnHandle rgn);  // brings rgnBBox and rgnSize up to date
void rgn_record_edge(Point from, Point to);
void rgn_record_shape(const pixman_region32_t* shape);  // framed shapes: their inside, by XOR
