// The pen and lines. The pen hangs below and to the right of its location; a line covers both
// of its end points.
#pragma once

#include "toolbox/quickdraw/records.h"

void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void LineTo(int16_t h, int16_t v);
void Line(int16_t dh, int16_t dv);
void GetPen(Point* pt);
void PenSize(int16_t width, int16_t height);
void PenMode(int16_t mode);
void PenPat(const Pattern* pat);
// A 1 x 1 black pen in patCopy; location and visibility stay.
void PenNormal();
// Hiding nests: the pen draws again after as many ShowPen calls.
void HidePen();
void ShowPen();
void GetPenState(PenState* state);
void SetPenState(const PenState* state);

// The standard line procedure: draws from the pen location to new_pt (recording it into an open
// region or polygon); LineTo then moves the pen.
void StdLine(Point new_pt);
