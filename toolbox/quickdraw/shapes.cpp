/*
 * Draws rectangles, round rectangles, ovals, arcs, polygons and regions. Each public call goes
 * through the bottleneck procedure that port_procs gives for the current port. The standard
 * procedures record the shape into any open picture, scan it into a pixel region and draw it
 * through apply_verb. The Fill calls first store their pattern in the port's fillPat, which the
 * Fill verb reads. A frame is the shape minus the shape inset by the pen size, and while a region
 * is open the inside of a framed rectangle, oval or region is XORed into it as well. OpenPoly,
 * poly_record_line and ClosePoly build a polygon in the current port's polySave.
 */
#include "toolbox/quickdraw/shapes.h"

#include <algorithm>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/scan.h"
#include "toolbox/quickdraw/transfer.h"

namespace {
// Draws the pixels of a shape (or of its frame) as the verb says.
void apply_verb(GrafPtr port, GrafVerb verb, const pixman_region32_t* pixels) {
  // Frame and Paint use the pen's pattern and mode and draw nothing while the pen is hidden (pnVis
  // negative, as during OpenRgn or OpenPoly); Erase and Fill copy the background or fill pattern;
  // Invert ignores the pen.
  switch (verb) {
    case kQDGrafVerbFrame:
    case kQDGrafVerbPaint:
      if (port->pnVis >= 0) port_fill_shape(port, pixels, port->pnPat, port->pnMode);
      break;
    case kQDGrafVerbErase: port_fill_shape(port, pixels, port->bkPat, patCopy); break;
    case kQDGrafVerbInvert: port_invert_shape(port, pixels); break;
    case kQDGrafVerbFill: port_fill_shape(port, pixels, port->fillPat, patCopy); break;
  }
}

Rect inset_by_pen(const Rect& r, Point pen) {
  // Each side moves in by the pen; when that leaves no area the inner shape is empty and the frame
  // is solid, as with a 10-wide rectangle and a 6-wide pen.
  Rect inner = {int16_t(r.top + pen.v), int16_t(r.left + pen.h), int16_t(r.bottom - pen.v), int16_t(r.right - pen.h)};
  if (inner.bottom <= inner.top || inner.right <= inner.left) return {0, 0, 0, 0};
  return inner;
}

// A round rectangle and, for the frame verb, its frame: the part the pen-inset shape leaves.
void draw_round_rect(GrafVerb verb, const Rect& r, int oval_width, int oval_height) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  qd_region shape;
  scan_round_rect(r, oval_width, oval_height, &shape);
  if (verb != kQDGrafVerbFrame) {
    apply_verb(port, verb, &shape);
    return;
  }
  // An open region gets the shape's inside, not its frame, so that nested frames XOR into rings.
  if (port->rgnSave) rgn_record_shape(&shape);
  qd_region inner, frame;
  // The inner corner ovals shrink by twice the pen, so a 20-wide oval with a 3-wide pen leaves a
  // 14-wide inner one; scan_round_rect clamps values below zero.
  scan_round_rect(inset_by_pen(r, port->pnSize), oval_width - 2 * port->pnSize.h, oval_height - 2 * port->pnSize.v,
                  &inner);
  scan_frame(&shape, &inner, &frame);
  apply_verb(port, verb, &frame);
}

void fill_with(const Pattern* pat) {
  if (qd.thePort) qd.thePort->fillPat = *pat;
}

// A polySize of 22 gives (22 - 10) / 4 = 3 points; any size below 14 gives none.
int point_count(PolyHandle poly) { return std::max(0, ((**poly).polySize - 10) / 4); }

void poly_edges(PolyHandle poly, std::vector<qd_edge>* edges) {
  int count = point_count(poly);
  const Point* points = (**poly).polyPoints;
  // The last point joins the first, so a filled polygon is always closed; with no points the loop
  // never reaches the modulus.
  for (int i = 0; i < count; ++i) edges->push_back({points[i], points[(i + 1) % count]});
}
}  // namespace

void StdRect(GrafVerb verb, const Rect* r) {
  // Each standard procedure records into an open picture before drawing.
  picture_record_shape(picture_rect, verb, *r, {0, 0}, 0, 0);
  draw_round_rect(verb, *r, 0, 0);
}

void StdRRect(GrafVerb verb, const Rect* r, int16_t oval_width, int16_t oval_height) {
  // Point holds v then h, so the oval's width is stored as h.
  picture_record_shape(picture_round_rect, verb, *r, {oval_height, oval_width}, 0, 0);
  draw_round_rect(verb, *r, oval_width, oval_height);
}

void StdOval(GrafVerb verb, const Rect* r) {
  picture_record_shape(picture_oval, verb, *r, {0, 0}, 0, 0);
  // An oval is a round rectangle whose corner ovals span the whole rectangle.
  draw_round_rect(verb, *r, r->right - r->left, r->bottom - r->top);
}

void StdArc(GrafVerb verb, const Rect* r, int16_t start_angle, int16_t arc_angle) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  picture_record_shape(picture_arc, verb, *r, {0, 0}, start_angle, arc_angle);
  int width = r->right - r->left, height = r->bottom - r->top;
  qd_region oval, wedge;
  scan_round_rect(*r, width, height, &oval);
  // A framed arc is the oval's frame cut to the wedge, so it has no lines along its radii.
  if (verb == kQDGrafVerbFrame) {
    qd_region inner, frame;
    scan_round_rect(inset_by_pen(*r, port->pnSize), width - 2 * port->pnSize.h, height - 2 * port->pnSize.v, &inner);
    scan_frame(&oval, &inner, &frame);
    scan_wedge(*r, start_angle, arc_angle, &frame, &wedge);
  } else {
    scan_wedge(*r, start_angle, arc_angle, &oval, &wedge);
  }
  apply_verb(port, verb, &wedge);
}

void StdPoly(GrafVerb verb, PolyHandle poly) {
  GrafPtr port = qd.thePort;
  // A polygon without points is neither recorded nor drawn.
  if (!port || !poly || point_count(poly) == 0) return;
  picture_record_poly(verb, poly);
  if (verb == kQDGrafVerbFrame) {
    // The pen walks from point to point; the polygon closes only if its last point is its first.
    // Its lines are the polygon's, not recorded again.
    picture_recording_pause pause;
    PenState saved;
    GetPenState(&saved);
    const Point* points = (**poly).polyPoints;
    MoveTo(points[0].h, points[0].v);
    int count = point_count(poly);
    for (int i = 1; i < count; ++i) LineTo((**poly).polyPoints[i].h, (**poly).polyPoints[i].v);
    // Only the pen's location is put back, so framing leaves the pen where it was.
    port->pnLoc = saved.pnLoc;
    return;
  }
  // Other verbs fill the even-odd inside, with the polygon closed.
  std::vector<qd_edge> edges;
  poly_edges(poly, &edges);
  qd_region inside;
  scan_edges(edges, &inside);
  apply_verb(port, verb, &inside);
}

void StdRgn(GrafVerb verb, RgnHandle rgn) {
  GrafPtr port = qd.thePort;
  if (!port || !rgn) return;
  picture_record_rgn(verb, rgn);
  if (verb != kQDGrafVerbFrame) {
    apply_verb(port, verb, rgn_shape(rgn));
    return;
  }
  if (port->rgnSave) rgn_record_shape(rgn_shape(rgn));
  qd_region inner, frame;
  pixman_region32_copy(&inner, rgn_shape(rgn));
  // The frame comes from insetting a copy by the pen, so the edges of holes get frames too.
  scan_inset(&inner, port->pnSize.h, port->pnSize.v);
  scan_frame(rgn_shape(rgn), &inner, &frame);
  apply_verb(port, verb, &frame);
}

namespace {
// Every call goes through the current port's bottleneck procedure for its shape.
template <auto proc, class... Args>
void draw(GrafVerb verb, Args... args) {
  (port_procs(qd.thePort).*proc)(verb, args...);
}
}  // namespace

void FrameRect(const Rect* r) { draw<&QDProcs::rectProc>(kQDGrafVerbFrame, r); }
void PaintRect(const Rect* r) { draw<&QDProcs::rectProc>(kQDGrafVerbPaint, r); }
void EraseRect(const Rect* r) { draw<&QDProcs::rectProc>(kQDGrafVerbErase, r); }
void InvertRect(const Rect* r) { draw<&QDProcs::rectProc>(kQDGrafVerbInvert, r); }
void FillRect(const Rect* r, const Pattern* pat) {
  // The pattern goes into the port's fillPat before the call, and the Fill verb reads it from
  // there.
  fill_with(pat);
  draw<&QDProcs::rectProc>(kQDGrafVerbFill, r);
}

void FrameOval(const Rect* r) { draw<&QDProcs::ovalProc>(kQDGrafVerbFrame, r); }
void PaintOval(const Rect* r) { draw<&QDProcs::ovalProc>(kQDGrafVerbPaint, r); }
void EraseOval(const Rect* r) { draw<&QDProcs::ovalProc>(kQDGrafVerbErase, r); }
void InvertOval(const Rect* r) { draw<&QDProcs::ovalProc>(kQDGrafVerbInvert, r); }
void FillOval(const Rect* r, const Pattern* pat) {
  fill_with(pat);
  draw<&QDProcs::ovalProc>(kQDGrafVerbFill, r);
}

void FrameRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height) { draw<&QDProcs::rRectProc>(kQDGrafVerbFrame, r, oval_width, oval_height); }
void PaintRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height) { draw<&QDProcs::rRectProc>(kQDGrafVerbPaint, r, oval_width, oval_height); }
void EraseRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height) { draw<&QDProcs::rRectProc>(kQDGrafVerbErase, r, oval_width, oval_height); }
void InvertRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height) { draw<&QDProcs::rRectProc>(kQDGrafVerbInvert, r, oval_width, oval_height); }
void FillRoundRect(const Rect* r, int16_t oval_width, int16_t oval_height, const Pattern* pat) {
  fill_with(pat);
  draw<&QDProcs::rRectProc>(kQDGrafVerbFill, r, oval_width, oval_height);
}

void FrameArc(const Rect* r, int16_t start_angle, int16_t arc_angle) { draw<&QDProcs::arcProc>(kQDGrafVerbFrame, r, start_angle, arc_angle); }
void PaintArc(const Rect* r, int16_t start_angle, int16_t arc_angle) { draw<&QDProcs::arcProc>(kQDGrafVerbPaint, r, start_angle, arc_angle); }
void EraseArc(const Rect* r, int16_t start_angle, int16_t arc_angle) { draw<&QDProcs::arcProc>(kQDGrafVerbErase, r, start_angle, arc_angle); }
void InvertArc(const Rect* r, int16_t start_angle, int16_t arc_angle) { draw<&QDProcs::arcProc>(kQDGrafVerbInvert, r, start_angle, arc_angle); }
void FillArc(const Rect* r, int16_t start_angle, int16_t arc_angle, const Pattern* pat) {
  fill_with(pat);
  draw<&QDProcs::arcProc>(kQDGrafVerbFill, r, start_angle, arc_angle);
}

void FramePoly(PolyHandle poly) { draw<&QDProcs::polyProc>(kQDGrafVerbFrame, poly); }
void PaintPoly(PolyHandle poly) { draw<&QDProcs::polyProc>(kQDGrafVerbPaint, poly); }
void ErasePoly(PolyHandle poly) { draw<&QDProcs::polyProc>(kQDGrafVerbErase, poly); }
void InvertPoly(PolyHandle poly) { draw<&QDProcs::polyProc>(kQDGrafVerbInvert, poly); }
void FillPoly(PolyHandle poly, const Pattern* pat) {
  fill_with(pat);
  draw<&QDProcs::polyProc>(kQDGrafVerbFill, poly);
}

void FrameRgn(RgnHandle rgn) { draw<&QDProcs::rgnProc>(kQDGrafVerbFrame, rgn); }
void PaintRgn(RgnHandle rgn) { draw<&QDProcs::rgnProc>(kQDGrafVerbPaint, rgn); }
void EraseRgn(RgnHandle rgn) { draw<&QDProcs::rgnProc>(kQDGrafVerbErase, rgn); }
void InvertRgn(RgnHandle rgn) { draw<&QDProcs::rgnProc>(kQDGrafVerbInvert, rgn); }
void FillRgn(RgnHandle rgn, const Pattern* pat) {
  fill_with(pat);
  draw<&QDProcs::rgnProc>(kQDGrafVerbFill, rgn);
}

PolyHandle OpenPoly() {
  GrafPtr port = qd.thePort;
  if (!port) return nullptr;
  // The cleared handle starts with a zero box and no points.
  auto poly = reinterpret_cast<PolyHandle>(NewHandleClear(sizeof(MacPolygon)));
  if (!poly) return nullptr;
  (**poly).polySize = 10;
  port->polySave = reinterpret_cast<Handle>(poly);
  // The pen stays hidden until ClosePoly shows it.
  HidePen();
  return poly;
}

void poly_record_line(Point from, Point to) {
  auto poly = reinterpret_cast<PolyHandle>(qd.thePort->polySave);
  int count = point_count(poly);
  Point added[2] = {from, to};
  // The first line adds both ends and each later line adds only its end: two lines make 3 points
  // and a polySize of 22.
  int first = count == 0 ? 0 : 1;
  SetHandleSize(reinterpret_cast<Handle>(poly), Size(offsetof(MacPolygon, polyPoints)) +
                                                   Size(count + 2 - first) * Size(sizeof(Point)));
  // If the handle cannot grow, the line is dropped and the polygon keeps its old points.
  if (MemError() != noErr) return;
  for (int i = first; i < 2; ++i) (**poly).polyPoints[count++] = added[i];
  (**poly).polySize = int16_t(10 + 4 * count);
}

void ClosePoly() {
  GrafPtr port = qd.thePort;
  if (!port || !port->polySave) return;
  auto poly = reinterpret_cast<PolyHandle>(port->polySave);
  // polySave is cleared first so that nothing more is added; with no points the box stays zero.
  port->polySave = nullptr;
  ShowPen();
  int count = point_count(poly);
  Rect box = {0, 0, 0, 0};
  for (int i = 0; i < count; ++i) {
    Point p = (**poly).polyPoints[i];
    box = i == 0 ? Rect{p.v, p.h, p.v, p.h}
                 : Rect{std::min(box.top, p.v), std::min(box.left, p.h), std::max(box.bottom, p.v),
                        std::max(box.right, p.h)};
  }
  (**poly).polyBBox = box;
}

void KillPoly(PolyHandle poly) { DisposeHandle(reinterpret_cast<Handle>(poly)); }
