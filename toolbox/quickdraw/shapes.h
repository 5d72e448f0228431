// Rectangles, ovals, round rectangles, arcs, polygons and regions: framed, painted, erased,
// inverted and filled through the port's bottleneck procedures. A frame lies inside its shape;
// paint and frame use the pen's pattern and mode, erase the background pattern, fill the given one.
#pragma once

#include "toolbox/quickdraw/records.h"

void FrameRect(const Rect* r);
void PaintRect(const Rect* r);
void EraseRect(const Rect* r);
void InvertRect(const Rect* r);
void FillRect(const Rect* r, const Pattern* pat);

void FrameOval(const Rect* r);
void PaintOval(const Rect* r);
void EraseOval(const Rect* r);
void InvertOval(const Rect* r);
void FillOval(const Rect* r, const Pattern* pat);

void FrameRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height);
void PaintRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height);
void EraseRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height);
void InvertRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height);
void FillRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height, const Pattern* pat);

// Angles in degrees clockwise from the top; a frame draws only the curve.
void FrameArc(const Rect* r, int16_t start_angle, int16_t arc_angle);
void PaintArc(const Rect* r, int16_t start_angle, int16_t arc_angle);
void EraseArc(const Rect* r, int16_t start_angle, int16_t arc_angle);
void InvertArc(const Rect* r, int16_t start_angle, int16_t arc_angle);
void FillArc(const Rect* r, int16_t start_angle, int16_t arc_angle, const Pattern* pat);

// Between OpenPoly and ClosePoly the pen is hidden and lines drawn add their points.
PolyHandle OpenPoly();  // none when memory is short
void ClosePoly();
void KillPoly(PolyHandle poly);
void FramePoly(PolyHandle poly);
void PaintPoly(PolyHandle poly);
void ErasePoly(PolyHandle poly);
void InvertPoly(PolyHandle poly);
void FillPoly(PolyHandle poly, const Pattern* pat);

void FrameRgn(RgnHandle rgn);
void PaintRgn(RgnHandle rgn);
void EraseRgn(RgnHandle rgn);
void InvertRgn(RgnHandle rgn);
void FillRgn(RgnHandle rgn, const Pattern* pat);

// The standard procedures of the bottleneck record.
void StdRect(GrafVerb verb, const Rect* r);
void StdRRect(GrafVerb verb, const Rect* r, int16_t oval_width, int16_t oval_height);
void StdOval(GrafVerb verb, const Rect* r);
void StdArc(GrafVerb verb, const Rect* r, int16_t start_angle, int16_t arc_angle);
void StdPoly(GrafVerb verb, PolyHandle poly);
void StdRgn(GrafVerb verb, RgnHandle rgn);

// For the pen: a line drawn while a polygon is open.
void poly_record_line(Point from, Point to);
