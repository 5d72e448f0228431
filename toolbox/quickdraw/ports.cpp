/*
 * Keeps QuickDraw's global state and the graphics ports: the qd globals, the current port, the
 * last error and the list of open ports. Opening a port zeroes the record, lists it, makes its
 * visible and clip regions, and then sets its fields for the current device, which also makes it
 * the current port. Closing frees the regions and unlists the port. Colour ports carry cport_flag
 * in portVersion and a pixel map whose handle their portBits mirror. Most calls act on qd.thePort
 * and do nothing when there is none, and port_procs fills any bottleneck procedure a port leaves
 * null with the standard one.
 */
#include "toolbox/quickdraw/ports.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/quickdraw/copybits.h"
#include "toolbox/quickdraw/devices.h"
#include "toolbox/quickdraw/pen.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/quickdraw/text.h"

// Holds screenBits, the standard patterns and thePort; InitGraf fills them in.
QDGlobals qd;

namespace {
// Set by calls here and by qd_set_error, and read by QDError; InitGraf, OpenPort and OpenCPort
// reset it to noErr.
OSErr last_error = noErr;
// The clip region every fresh port starts with: nearly the whole 16-bit coordinate range on each
// side of zero.
const Rect wide_open = {-32767, -32767, 32767, 32767};
std::vector<GrafPtr> open_ports;  // so that a copy into a port's bits can find the port

void remember_open(GrafPtr port) {
  // Erasing first keeps a port listed once, even when it is opened again without being closed.
  std::erase(open_ports, port);
  open_ports.push_back(port);
}

// A port counts as colour only when every bit of cport_flag is set in portVersion.
bool is_colour(GrafPtr port) { return (uint16_t(port->portVersion) & cport_flag) == cport_flag; }

// A colour port's portBits stand for its pixel map.
void mirror_pixmap(GrafPtr port) {
  // baseAddr holds the pixel map handle itself and rowBytes the colour flag; bounds copies the
  // map's bounds, or is empty when there is no map.
  port->portBits.baseAddr = reinterpret_cast<Ptr>(port->portPixMap);
  port->portBits.rowBytes = int16_t(cport_flag);
  port->portBits.bounds = port->portPixMap && *port->portPixMap ? (**port->portPixMap).bounds : Rect{0, 0, 0, 0};
}

// Returns a reference, so callers can write through it: the pixel map's bounds for a colour port
// that has one, otherwise portBits.bounds.
Rect& port_bounds(GrafPtr port) {
  if (is_colour(port) && port->portPixMap && *port->portPixMap) return (**port->portPixMap).bounds;
  return port->portBits.bounds;
}

void set_bounds(GrafPtr port, const Rect& bounds) {
  // Both are written so that a colour port's portBits keep mirroring its pixel map; for a basic
  // port this writes the same field twice.
  port_bounds(port) = bounds;
  port->portBits.bounds = bounds;
}

// The fields every port starts with, for the current device.
void init_fields(GrafPtr port) {
  // Every port starts covering the current device's rectangle (empty without a device): visible
  // there, clipped to wide_open, with black pen and fill, a white background and a 1 x 1 pen.
  GDHandle device = GetGDevice();
  Rect device_rect = device ? (**device).gdRect : Rect{0, 0, 0, 0};
  port->device = 0;
  port->portRect = device_rect;
  // The regions are reset only when open_regions managed to make them.
  if (port->visRgn) RectRgn(port->visRgn, &device_rect);
  if (port->clipRgn) RectRgn(port->clipRgn, &wide_open);
  port->bkPat = qd.white;
  port->fillPat = qd.black;
  port->pnLoc = {0, 0};
  port->pnSize = {1, 1};
  port->pnMode = patCopy;
  port->pnPat = qd.black;
  port->pnVis = 0;
  port->txFont = 0;
  port->txFace = 0;
  port->txMode = srcOr;
  port->txSize = 0;
  port->spExtra = 0;
  port->chExtra = 0;
  port->pnLocHFrac = 0x8000;
  port->fgColor = blackColor;
  port->bkColor = whiteColor;
  port->rgbFgColor = {0, 0, 0};
  port->rgbBkColor = {0xFFFF, 0xFFFF, 0xFFFF};
  port->colrBit = 0;
  port->patStretch = 0;
  port->picSave = port->rgnSave = port->polySave = nullptr;
  port->grafProcs = nullptr;
  // Because of this, InitPort, InitCPort, OpenPort and OpenCPort all leave the port as thePort.
  SetPort(port);
}

bool open_regions(GrafPtr port) {
  port->visRgn = NewRgn();
  port->clipRgn = NewRgn();
  // It is both regions or neither: when either could not be made, both handles are disposed and
  // cleared, and QDError becomes memFullErr.
  if (port->visRgn && port->clipRgn) return true;
  DisposeRgn(port->visRgn);
  DisposeRgn(port->clipRgn);
  port->visRgn = port->clipRgn = nullptr;
  last_error = memFullErr;
  return false;
}

// Maps the classic colour constants to RGB; blackColor and any unknown value give black.
RGBColor colour_of_constant(int32_t color) {
  switch (color) {
    case whiteColor: return {0xFFFF, 0xFFFF, 0xFFFF};
    case yellowColor: return {0xFFFF, 0xFFFF, 0};
    case magentaColor: return {0xFFFF, 0, 0xFFFF};
    case redColor: return {0xFFFF, 0, 0};
    case cyanColor: return {0, 0xFFFF, 0xFFFF};
    case greenColor: return {0, 0xFFFF, 0};
    case blueColor: return {0, 0, 0xFFFF};
    default: return {0, 0, 0};
  }
}
}  // namespace

void qd_set_error(OSErr err) { last_error = err; }
OSErr QDError() { return last_error; }

// Makes the main device current and points screenBits at its pixel map, flagged as colour; the
// five standard patterns are set and no port is left current.
void InitGraf(void*) {
  GDHandle main = GetMainDevice();
  SetGDevice(main);
  qd.screenBits = {reinterpret_cast<Ptr>(main ? (**main).gdPMap : nullptr), int16_t(cport_flag),
                   main ? (**main).gdRect : Rect{0, 0, 0, 0}};
  qd.white = {{0, 0, 0, 0, 0, 0, 0, 0}};
  qd.black = {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
  qd.gray = {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};
  qd.ltGray = {{0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22}};
  qd.dkGray = {{0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}};
  qd.thePort = nullptr;
  last_error = noErr;
}

void GetPort(GrafPtr* port) { *port = qd.thePort; }
void SetPort(GrafPtr port) { qd.thePort = port; }

void InitPort(GrafPtr port) {
  GDHandle device = GetGDevice();
  port->portVersion = 0;
  port->portPixMap = nullptr;
  port->ownPixMap = nullptr;
  port->gwDevice = nullptr;
  port->grafVars = nullptr;
  // A basic port on a colour device draws through the device's pixel map.
  port->portBits = {reinterpret_cast<Ptr>(device ? (**device).gdPMap : nullptr), int16_t(cport_flag),
                    device ? (**device).gdRect : Rect{0, 0, 0, 0}};
  init_fields(port);
}

void InitCPort(CGrafPtr port) {
  GDHandle device = GetGDevice();
  // The port keeps its own pixel map handle, and CopyPixMap overwrites that map's fields with the
  // device's while keeping the map's colour table handle.
  port->portVersion = int16_t(cport_flag);
  port->grafVars = nullptr;
  port->gwDevice = nullptr;
  if (port->portPixMap && device && (**device).gdPMap) CopyPixMap((**device).gdPMap, port->portPixMap);
  mirror_pixmap(port);
  init_fields(port);
}

void OpenPort(GrafPtr port) {
  std::memset(static_cast<void*>(port), 0, sizeof(GrafPort));
  last_error = noErr;
  remember_open(port);
  open_regions(port);
  InitPort(port);
}

void OpenCPort(CGrafPtr port) {
  std::memset(static_cast<void*>(port), 0, sizeof(GrafPort));
  last_error = noErr;
  remember_open(port);
  // Without regions, the colour port stays zeroed but listed, with QDError memFullErr.
  if (!open_regions(port)) return;
  // The port owns this map; CloseCPort frees it only while it is still the port's pixel map.
  port->portPixMap = port->ownPixMap = NewPixMap();
  // When NewPixMap fails, InitCPort still runs with no map, and mirror_pixmap gives portBits empty
  // bounds.
  if (!port->portPixMap) last_error = memFullErr;
  InitCPort(port);
}

void ClosePort(GrafPtr port) {
  DisposeRgn(port->visRgn);
  DisposeRgn(port->clipRgn);
  port->visRgn = port->clipRgn = nullptr;
  // A closed port stops being current, so later calls find no port rather than its freed regions.
  if (qd.thePort == port) qd.thePort = nullptr;
  std::erase(open_ports, port);
}

// Matches by address: only a port whose own portBits record is the given BitMap is found, never a
// copy of it, and none once that port is closed.
GrafPtr port_of_bits(const BitMap* bits) {
  auto found = std::find_if(open_ports.begin(), open_ports.end(), [&](GrafPtr port) { return &port->portBits == bits; });
  return found == open_ports.end() ? nullptr : *found;
}

void CloseCPort(CGrafPtr port) {
  // A pixel map installed with SetPortPix belongs to the caller and is left alone; only the one
  // OpenCPort made is freed.
  if (port->ownPixMap && port->portPixMap == port->ownPixMap) {
    DisposePixMap(port->ownPixMap);
    port->portPixMap = nullptr;
  }
  port->ownPixMap = nullptr;
  ClosePort(port);
}

void SetPortBits(const BitMap* bits) {
  GrafPtr port = qd.thePort;
  // Only basic ports take a bitmap, because a colour port's portBits must keep mirroring its pixel
  // map.
  if (!port || is_colour(port)) return;
  port->portBits = *bits;
}

void SetPortPix(PixMapHandle pm) {
  GrafPtr port = qd.thePort;
  if (!port || !is_colour(port)) return;
  port->portPixMap = pm;
  mirror_pixmap(port);
}

void PortSize(int16_t width, int16_t height) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  // The width and height are added to the top-left in 16 bits and wrap: left 32000 plus width 1000
  // gives right -32536.
  port->portRect.right = int16_t(port->portRect.left + width);
  port->portRect.bottom = int16_t(port->portRect.top + height);
}

void MovePortTo(int16_t left_global, int16_t top_global) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  // The bounds keep their size and move so that the port rectangle's top-left lands on the given
  // global point: portRect top 0 with top_global 40 puts the bounds' top at -40.
  Rect bounds = port_bounds(port);
  int16_t height = int16_t(bounds.bottom - bounds.top), width = int16_t(bounds.right - bounds.left);
  int16_t top = int16_t(port->portRect.top - top_global), left = int16_t(port->portRect.left - left_global);
  set_bounds(port, {top, left, int16_t(top + height), int16_t(left + width)});
}

void SetOrigin(int16_t h, int16_t v) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  // The port rectangle moves so that its top-left becomes (h, v), and the bounds and visible
  // region move by the same amount, so nothing moves on screen: going from (0, 0) to (10, 20)
  // shifts all three 10 across and 20 down, while the clip region stays as it was.
  int16_t dh = int16_t(h - port->portRect.left), dv = int16_t(v - port->portRect.top);
  Rect& r = port->portRect;
  r = {int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv), int16_t(r.right + dh)};
  Rect b = port_bounds(port);
  set_bounds(port, {int16_t(b.top + dv), int16_t(b.left + dh), int16_t(b.bottom + dv), int16_t(b.right + dh)});
  if (port->visRgn) OffsetRgn(port->visRgn, dh, dv);
}

void GlobalToLocal(Point* pt) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  // Local coordinates are global ones plus the bounds' top-left: with a bounds top of -40, global
  // v 50 becomes local 10, and LocalToGlobal below subtracts the same amounts.
  const Rect& b = port_bounds(port);
  *pt = {int16_t(pt->v + b.top), int16_t(pt->h + b.left)};
}

void LocalToGlobal(Point* pt) {
  GrafPtr port = qd.thePort;
  if (!port) return;
  const Rect& b = port_bounds(port);
  *pt = {int16_t(pt->v - b.top), int16_t(pt->h - b.left)};
}

void ClipRect(const Rect* r) {
  // These clip calls do nothing without a current port that has a clip region.
  if (qd.thePort && qd.thePort->clipRgn) RectRgn(qd.thePort->clipRgn, r);
}

void GetClip(RgnHandle rgn) {
  if (qd.thePort && qd.thePort->clipRgn) CopyRgn(qd.thePort->clipRgn, rgn);
}

void SetClip(RgnHandle rgn) {
  if (qd.thePort && qd.thePort->clipRgn) CopyRgn(rgn, qd.thePort->clipRgn);
}

void ForeColor(int32_t color) {
  if (!qd.thePort) return;
  // A classic colour sets both the constant and its RGB form; RGBForeColor and RGBBackColor change
  // only the RGB form and leave fgColor and bkColor as they were.
  qd.thePort->fgColor = color;
  qd.thePort->rgbFgColor = colour_of_constant(color);
}

void BackColor(int32_t color) {
  if (!qd.thePort) return;
  qd.thePort->bkColor = color;
  qd.thePort->rgbBkColor = colour_of_constant(color);
}

void RGBForeColor(const RGBColor* color) {
  if (qd.thePort) qd.thePort->rgbFgColor = *color;
}

void RGBBackColor(const RGBColor* color) {
  if (qd.thePort) qd.thePort->rgbBkColor = *color;
}

// Without a current port these report black and white, the colours a new port starts with.
void GetForeColor(RGBColor* color) { *color = qd.thePort ? qd.thePort->rgbFgColor : RGBColor{0, 0, 0}; }
void GetBackColor(RGBColor* color) { *color = qd.thePort ? qd.thePort->rgbBkColor : RGBColor{0xFFFF, 0xFFFF, 0xFFFF}; }

// The record is value-initialised first, so any field not named below is null.
void SetStdProcs(QDProcs* procs) {
  *procs = QDProcs{};
  procs->lineProc = StdLine;
  procs->rectProc = StdRect;
  procs->rRectProc = StdRRect;
  procs->ovalProc = StdOval;
  procs->arcProc = StdArc;
  procs->polyProc = StdPoly;
  procs->rgnProc = StdRgn;
  procs->bitsProc = StdBits;
  procs->textProc = StdText;
  procs->txMeasProc = StdTxMeas;
  procs->commentProc = StdComment;
  procs->getPicProc = StdGetPic;
  procs->putPicProc = StdPutPic;
}

void SetStdCProcs(CQDProcs* procs) { SetStdProcs(procs); }

// Starts from the standard set and swaps in each procedure the port's own record holds non-null,
// so callers always get a full set: a port that sets only rectProc still draws lines through
// StdLine.
QDProcs port_procs(GrafPtr port) {
  QDProcs procs;
  SetStdProcs(&procs);
  if (!port || !port->grafProcs) return procs;
  const QDProcs& own = *port->grafProcs;
  auto pick = [](auto own_proc, auto standard) { return own_proc ? own_proc : standard; };
  procs.textProc = pick(own.textProc, procs.textProc);
  procs.lineProc = pick(own.lineProc, procs.lineProc);
  procs.rectProc = pick(own.rectProc, procs.rectProc);
  procs.rRectProc = pick(own.rRectProc, procs.rRectProc);
  procs.ovalProc = pick(own.ovalProc, procs.ovalProc);
  procs.arcProc = pick(own.arcProc, procs.arcProc);
  procs.polyProc = pick(own.polyProc, procs.polyProc);
  procs.rgnProc = pick(own.rgnProc, procs.rgnProc);
  procs.bitsProc = pick(own.bitsProc, procs.bitsProc);
  procs.commentProc = pick(own.commentProc, procs.commentProc);
  procs.txMeasProc = pick(own.txMeasProc, procs.txMeasProc);
  procs.getPicProc = pick(own.getPicProc, procs.getPicProc);
  procs.putPicProc = pick(own.putPicProc, procs.putPicProc);
  return procs;
}
