/*
 * Controls the current port's pen: its location, size, mode, pattern and a hide count. Every call
 * does nothing when there is no port. Lines go through the port's lineProc, so a replaced
 * procedure sees them; StdLine is the default, which records and then draws.
 */
#include "toolbox/quickdraw/pen.h"

#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/scan.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/quickdraw/transfer.h"

void MoveTo(int16_t h, int16_t v) {
  if (qd.thePort) qd.thePort->pnLoc = {v, h};
}

void Move(int16_t dh, int16_t dv) {
  if (qd.thePort) MoveTo(int16_t(qd.thePort->pnLoc.h + dh), int16_t(qd.thePort->pnLoc.v + dv));
}

void LineTo(int16_t h, int16_t v) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  // The line is drawn from the old pen location before the pen moves to the new one.
  port_procs(port).lineProc({v, h});
  port->pnLoc = {v, h};
}

void Line(int16_t dh, int16_t dv) {
  if (qd.thePort) LineTo(int16_t(qd.thePort->pnLoc.h + dh), int16_t(qd.thePort->pnLoc.v + dv));
}

void GetPen(Point* pt) { *pt = qd.thePort ? qd.thePort->pnLoc : Point{0, 0}; }

void PenSize(int16_t width, int16_t height) {
  if (qd.thePort) qd.thePort->pnSize = {height, width};
}

void PenMode(int16_t mode) {
  if (qd.thePort) qd.thePort->pnMode = mode;
}

void PenPat(const Pattern* pat) {
  if (qd.thePort) qd.thePort->pnPat = *pat;
}

void PenNormal() {
  GrafPtr port = qd.thePort;
  if (!port) return;
  port->pnSize = {1, 1};
  port->pnMode = patCopy;
  port->pnPat = qd.black;
}

void HidePen() {
  if (qd.thePort) --qd.thePort->pnVis;
}

void ShowPen() {
  if (qd.thePort) ++qd.thePort->pnVis;
}

void GetPenState(PenState* state) {
  GrafPtr port = qd.thePort;
  if (port) *state = {port->pnLoc, port->pnSize, port->pnMode, port->pnPat};
}

void SetPenState(const PenState* state) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  port->pnLoc = state->pnLoc;
  port->pnSize = state->pnSize;
  port->pnMode = state->pnMode;
  port->pnPat = state->pnPat;
}

void StdLine(Point new_pt) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  picture_record_line(port->pnLoc, new_pt);
  if (port->rgnSave) rgn_record_edge(port->pnLoc, new_pt);
  if (port->polySave) poly_record_line(port->pnLoc, new_pt);
  // Pictures, regions and polygons record the line even while the pen is hidden. Only drawing
  // stops, once pnVis is negative.
  if (port->pnVis < 0) return;
  qd_region covered;
  // The area swept by the pen rectangle along the line is filled with the pen's pattern and mode.
  scan_line(port->pnLoc, new_pt, port->pnSize, &covered);
  port_fill_shape(port, &covered, port->pnPat, port->pnMode);
}
