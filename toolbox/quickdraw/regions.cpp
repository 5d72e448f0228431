/*
 * Keeps each region's shape as a pixman region inside a handle-held MacRegion, and every call that
 * changes a shape ends with rgn_shape_changed so that rgnBBox and rgnSize follow it. The region
 * algebra maps onto pixman's set operations, with XOR made from two differences and a union.
 * OpenRgn starts one recording tied to the current port, and drawing code feeds it line edges and
 * framed shapes. CloseRgn scans the edges by even-odd, XORs in the shapes, writes the result to
 * the destination and shows the pen again.
 */
#include "toolbox/quickdraw/regions.h"

#include <algorithm>
#include <new>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/scan.h"

pixman_region32_t* rgn_shape(RgnHandle rgn) { return &(**rgn).shape; }

void rgn_shape_changed(RgnHandle rgn) {
  MacRegion& region = **rgn;
  const pixman_box32_t* box = pixman_region32_extents(&region.shape);
  // Pixman keeps 32-bit coordinates but Rect holds 16-bit ones, so the box is clamped to ±32767;
  // an empty shape gets an all-zero box.
  auto clamp = [](int32_t v) { return int16_t(std::clamp<int32_t>(v, -32767, 32767)); };
  if (pixman_region32_not_empty(&region.shape))
    region.rgnBBox = {clamp(box->y1), clamp(box->x1), clamp(box->y2), clamp(box->x2)};
  else
    region.rgnBBox = {0, 0, 0, 0};
  // A shape of three boxes gives 10 + 8 x 3 = 34; the cap at 0x7FFF keeps the size a positive
  // 16-bit value.
  int count = pixman_region32_n_rects(&region.shape);
  // Rectangles and the empty region keep the toolbox's size of 10; others grow with their boxes.
  region.rgnSize = uint16_t(count <= 1 ? 10 : std::min(10 + 8 * count, 0x7FFF));
}

RgnHandle NewRgn() {
  auto rgn = reinterpret_cast<RgnHandle>(NewHandle(sizeof(MacRegion)));
  if (!rgn) return nullptr;
  // The record is built in place in the handle's block, and the pixman region must be initialised
  // before any other call reads or frees it.
  MacRegion* region = new (*rgn) MacRegion;
  region->rgnSize = 10;
  region->rgnBBox = {0, 0, 0, 0};
  pixman_region32_init(&region->shape);
  return rgn;
}

void DisposeRgn(RgnHandle rgn) {
  if (!rgn) return;
  // Pixman's box storage lives outside the handle, so it must be freed before the handle goes.
  pixman_region32_fini(rgn_shape(rgn));
  DisposeHandle(reinterpret_cast<Handle>(rgn));
}

void CopyRgn(RgnHandle src, RgnHandle dst) {
  // Copying a region onto itself leaves it as it is.
  if (src == dst) return;
  pixman_region32_copy(rgn_shape(dst), rgn_shape(src));
  rgn_shape_changed(dst);
}

void SetEmptyRgn(RgnHandle rgn) {
  pixman_region32_clear(rgn_shape(rgn));
  rgn_shape_changed(rgn);
}

void SetRectRgn(RgnHandle rgn, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  Rect r = {top, left, bottom, right};
  RectRgn(rgn, &r);
}

void RectRgn(RgnHandle rgn, const Rect* r) {
  // An empty or inverted rectangle gives an empty shape, so the region becomes empty.
  qd_region shape(*r);
  pixman_region32_copy(rgn_shape(rgn), &shape);
  rgn_shape_changed(rgn);
}

void OffsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  pixman_region32_translate(rgn_shape(rgn), dh, dv);
  rgn_shape_changed(rgn);
}

void InsetRgn(RgnHandle rgn, int16_t dh, int16_t dv) {
  scan_inset(rgn_shape(rgn), dh, dv);
  rgn_shape_changed(rgn);
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  pixman_region32_intersect(rgn_shape(dst), rgn_shape(a), rgn_shape(b));
  rgn_shape_changed(dst);
}

void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  pixman_region32_union(rgn_shape(dst), rgn_shape(a), rgn_shape(b));
  rgn_shape_changed(dst);
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  pixman_region32_subtract(rgn_shape(dst), rgn_shape(a), rgn_shape(b));
  rgn_shape_changed(dst);
}

namespace {
// Both differences go into temporaries before dst is written, so dst may be a or b, as
// rgn_record_shape passes it.
void xor_shapes(pixman_region32_t* dst, pixman_region32_t* a, pixman_region32_t* b) {
  qd_region a_only, b_only;
  pixman_region32_subtract(&a_only, a, b);
  pixman_region32_subtract(&b_only, b, a);
  pixman_region32_union(dst, &a_only, &b_only);
}
}  // namespace

void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) {
  xor_shapes(rgn_shape(dst), rgn_shape(a), rgn_shape(b));
  rgn_shape_changed(dst);
}

Boolean PtInRgn(Point pt, RgnHandle rgn) {
  // Pixman boxes exclude their right and bottom edges, so a point on those edges is outside.
  return pixman_region32_contains_point(rgn_shape(rgn), pt.h, pt.v, nullptr);
}

Boolean RectInRgn(const Rect* r, RgnHandle rgn) {
  if (EmptyRect(r)) return false;
  pixman_box32_t box = {r->left, r->top, r->right, r->bottom};
  return pixman_region32_contains_rectangle(rgn_shape(rgn), &box) != PIXMAN_REGION_OUT;
}

Boolean EqualRgn(RgnHandle a, RgnHandle b) { return pixman_region32_equal(rgn_shape(a), rgn_shape(b)); }

Boolean EmptyRgn(RgnHandle rgn) { return !pixman_region32_not_empty(rgn_shape(rgn)); }

void MapRgn(RgnHandle rgn, const Rect* src, const Rect* dst) {
  int count = 0;
  // Each box is mapped on its own and the shape is rebuilt from the results; an empty region stays
  // empty.
  const pixman_box32_t* boxes = pixman_region32_rectangles(rgn_shape(rgn), &count);
  std::vector<pixman_box32_t> mapped;
  for (int i = 0; i < count; ++i) {
    Rect r = {int16_t(boxes[i].y1), int16_t(boxes[i].x1), int16_t(boxes[i].y2), int16_t(boxes[i].x2)};
    MapRect(&r, src, dst);
    mapped.push_back({r.left, r.top, r.right, r.bottom});
  }
  pixman_region32_fini(rgn_shape(rgn));
  pixman_region32_init_rects(rgn_shape(rgn), mapped.data(), int(mapped.size()));
  rgn_shape_changed(rgn);
}

// The region being recorded: outlines of lines, and the insides of framed shapes.
namespace {
struct region_recording {
  GrafPtr port;  // the port whose pen OpenRgn hid
  std::vector<qd_edge> edges;
  qd_region shapes;
};
region_recording* recording = nullptr;
}  // namespace

void OpenRgn() {
  GrafPtr port = qd.thePort;
  // Only one region can be open at a time; a second OpenRgn is ignored.
  if (!port || recording) return;
  recording = new region_recording;
  recording->port = port;
  // rgnSave tells the drawing code to feed edges and shapes into the recording.
  port->rgnSave = reinterpret_cast<Handle>(recording);
  --port->pnVis;  // the pen is hidden while the region is open
}

void CloseRgn(RgnHandle dst) {
  if (!recording) return;
  GrafPtr port = recording->port;
  qd_region outlined;
  scan_edges(recording->edges, &outlined);
  // Insides of framed shapes cancel where they overlap, so a framed rectangle inside another
  // leaves the ring between them.
  xor_shapes(rgn_shape(dst), &outlined, &recording->shapes);
  rgn_shape_changed(dst);
  delete recording;
  recording = nullptr;
  // The pen comes back on the port that opened the region, even if the current port has changed
  // since.
  port->rgnSave = nullptr;
  ++port->pnVis;
}

void rgn_record_edge(Point from, Point to) {
  if (recording) recording->edges.push_back({from, to});
}

void rgn_record_shape(const pixman_region32_t* shape) {
  if (recording) xor_shapes(&recording->shapes, &recording->shapes, const_cast<pixman_region32_t*>(shape));
}
