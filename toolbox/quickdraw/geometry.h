// Points and rectangles: the toolbox's arithmetic on them and the mapping between rectangles.
#pragma once

#include "toolbox/quickdraw/records.h"

void SetPt(Point* pt, int16_t h, int16_t v);
void AddPt(Point src, Point* dst);
void SubPt(Point src, Point* dst);
Boolean EqualPt(Point a, Point b);

void SetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom);
void OffsetRect(Rect* r, int16_t dh, int16_t dv);
void InsetRect(Rect* r, int16_t dh, int16_t dv);
// The intersection and the union; an empty result is set to (0, 0, 0, 0).
Boolean SectRect(const Rect* a, const Rect* b, Rect* dst);
void UnionRect(const Rect* a, const Rect* b, Rect* dst);
Boolean EqualRect(const Rect* a, const Rect* b);
Boolean EmptyRect(const Rect* r);
Boolean PtInRect(Point pt, const Rect* r);
// The smallest rectangle with both points as corners.
void Pt2Rect(Point a, Point b, Rect* dst);
// The angle of pt around the centre of r, in degrees clockwise from the top; the rectangle's
// corners lie at 45, 135, 225 and 315.
void PtToAngle(const Rect* r, Point pt, int16_t* angle);

// Mapping from a source rectangle to a destination one: MapPt and MapRect move and scale
// positions, ScalePt only scales a size (keeping a non-zero size at least 1).
void ScalePt(Point* pt, const Rect* src, const Rect* dst);
void MapPt(Point* pt, const Rect* src, const Rect* dst);
void MapRect(Rect* r, const Rect* src, const Rect* dst);
void MapPoly(PolyHandle poly, const Rect* src, const Rect* dst);
