// The records of QuickDraw: bit and pixel maps, colour tables, patterns, regions, polygons,
// ports, the bottleneck procedures and graphics devices, with the toolbox's field names.
#pragma once

#include <pixman.h>

#include "toolbox/types.h"

struct RGBColor {
  uint16_t red;
  uint16_t green;
  uint16_t blue;
};

struct ColorSpec {
  int16_t value;
  RGBColor rgb;
};

// Laid out as the toolbox keeps it: an 8-byte header, then ctSize + 1 entries of 8 bytes.
struct ColorTable {
  int32_t ctSeed;
  int16_t ctFlags;
  int16_t ctSize;  // entries - 1
  ColorSpec ctTable[1];
};
using CTabPtr = ColorTable*;
using CTabHandle = ColorTable**;

// rowBytes flags: 0x8000 marks a pixel map; 0xC000 marks a colour port's portBits, whose
// baseAddr is then the port's PixMapHandle. The low 14 bits are the row length in bytes.
enum : uint16_t { pixmap_flag = 0x8000, cport_flag = 0xC000, row_bytes_mask = 0x3FFF };

// A 1-bit image: bit 1 is black, the first pixel of a byte in its top bit.
struct BitMap {
  Ptr baseAddr;
  int16_t rowBytes;
  Rect bounds;
};

struct PixMap {
  Ptr baseAddr;
  int16_t rowBytes;
  Rect bounds;
  int16_t pmVersion;
  int16_t packType;
  int32_t packSize;
  Fixed hRes;
  Fixed vRes;
  int16_t pixelType;  // 0 indexed, 16 direct
  int16_t pixelSize;  // 1, 8 or 32
  int16_t cmpCount;
  int16_t cmpSize;
  int32_t planeBytes;
  CTabHandle pmTable;
  int32_t pmReserved;
};
using PixMapPtr = PixMap*;
using PixMapHandle = PixMap**;
enum : int16_t { RGBDirect = 16 };

struct Pattern {
  uint8_t pat[8];
};

// A region: the toolbox's header (rgnSize 10 for a rectangle or nothing) and a pixman region
// holding the shape. Made by NewRgn only.
struct MacRegion {
  uint16_t rgnSize;
  Rect rgnBBox;
  pixman_region32_t shape;
};
using RgnPtr = MacRegion*;
using RgnHandle = MacRegion**;

// A polygon as the toolbox stores it: polySize is 10 + 4 x the number of points.
struct MacPolygon {
  int16_t polySize;
  Rect polyBBox;
  Point polyPoints[1];
};
using PolyPtr = MacPolygon*;
using PolyHandle = MacPolygon**;

using Style = uint8_t;
using GrafVerb = int16_t;
enum : GrafVerb { kQDGrafVerbFrame = 0, kQDGrafVerbPaint, kQDGrafVerbErase, kQDGrafVerbInvert, kQDGrafVerbFill };

struct GrafPort;

// The bottleneck procedures: every drawing call goes through the port's grafProcs when it has
// them, so that a picture can record what is drawn. Unset entries use the standard procedure.
struct QDProcs {
  void (*textProc)(int16_t byte_count, const void* text, Point numer, Point denom);
  void (*lineProc)(Point new_pt);
  void (*rectProc)(GrafVerb verb, const Rect* r);
  void (*rRectProc)(GrafVerb verb, const Rect* r, int16_t oval_width, int16_t oval_height);
  void (*ovalProc)(GrafVerb verb, const Rect* r);
  void (*arcProc)(GrafVerb verb, const Rect* r, int16_t start_angle, int16_t arc_angle);
  void (*polyProc)(GrafVerb verb, PolyHandle poly);
  void (*rgnProc)(GrafVerb verb, RgnHandle rgn);
  void (*bitsProc)(const BitMap* src_bits, const Rect* src_rect, const Rect* dst_rect, int16_t mode,
                   RgnHandle mask_rgn);
  void (*commentProc)(int16_t kind, int16_t data_size, Handle data);
  int16_t (*txMeasProc)(int16_t byte_count, const void* text, Point* numer, Point* denom, void* info);
  void (*getPicProc)(void* data, int16_t byte_count);
  void (*putPicProc)(const void* data, int16_t byte_count);
};
using QDProcsPtr = QDProcs*;
using CQDProcs = QDProcs;
using CQDProcsPtr = QDProcs*;

struct GDevice;
using GDHandle = GDevice**;

// One port record serves as both the basic and the colour port, so the casts the program makes
// between GrafPtr and CGrafPtr are harmless. A colour port has portVersion 0xC000, draws into
// portPixMap and keeps portBits = {the pixel map handle, 0xC000, its bounds} for calls that take
// a BitMap; a basic port has portVersion 0 and draws into portBits.
struct GrafPort {
  int16_t device;
  BitMap portBits;
  PixMapHandle portPixMap;
  int16_t portVersion;
  Handle grafVars;
  int16_t chExtra;
  int16_t pnLocHFrac;
  Rect portRect;
  RgnHandle visRgn;
  RgnHandle clipRgn;
  Pattern bkPat;
  Pattern fillPat;
  RGBColor rgbFgColor;
  RGBColor rgbBkColor;
  Point pnLoc;
  Point pnSize;
  int16_t pnMode;
  Pattern pnPat;
  int16_t pnVis;
  int16_t txFont;
  Style txFace;
  int16_t txMode;
  int16_t txSize;
  Fixed spExtra;
  int32_t fgColor;
  int32_t bkColor;
  int16_t colrBit;
  int16_t patStretch;
  Handle picSave;
  Handle rgnSave;   // not none while a region is open (OpenRgn)
  Handle polySave;  // the polygon being recorded (OpenPoly)
  QDProcsPtr grafProcs;
  // The toolbox's own bookkeeping: the pixel map OpenCPort made (CloseCPort disposes only that
  // one, not one the caller gave with SetPortPix), and an off-screen world's own device.
  PixMapHandle ownPixMap;
  GDHandle gwDevice;
};
using GrafPtr = GrafPort*;
using CGrafPort = GrafPort;
using CGrafPtr = GrafPort*;
using GWorldPtr = GrafPort*;
using WindowPtr = GrafPort*;

struct PenState {
  Point pnLoc;
  Point pnSize;
  int16_t pnMode;
  Pattern pnPat;
};

struct GDevice {
  int16_t gdRefNum;
  int16_t gdID;
  int16_t gdType;  // clutType 0, fixedType 1, directType 2
  Handle gdITable;
  int16_t gdResPref;
  void* gdSearchProc;
  void* gdCompProc;
  int16_t gdFlags;
  PixMapHandle gdPMap;
  int32_t gdRefCon;
  GDHandle gdNextGD;
  Rect gdRect;
  int32_t gdMode;
};
enum : int16_t { clutType = 0, fixedType = 1, directType = 2 };
// Bits of gdFlags, for TestDeviceAttribute.
enum : int16_t {
  gdDevType = 0,
  ramInit = 10,
  mainScreen = 11,
  allInit = 12,
  screenDevice = 13,
  noDriver = 14,
  screenActive = 15
};

// Transfer modes.
enum : int16_t {
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  notSrcCopy = 4,
  notSrcOr = 5,
  notSrcXor = 6,
  notSrcBic = 7,
  patCopy = 8,
  patOr = 9,
  patXor = 10,
  patBic = 11,
  notPatCopy = 12,
  notPatOr = 13,
  notPatXor = 14,
  notPatBic = 15,
  transparent = 36,
  ditherCopy = 64
};

// The eight colours of ForeColor and BackColor.
enum : int32_t {
  whiteColor = 30,
  blackColor = 33,
  yellowColor = 69,
  magentaColor = 137,
  redColor = 205,
  cyanColor = 273,
  greenColor = 341,
  blueColor = 409
};

// The QuickDraw globals this toolbox keeps (randSeed belongs to toolbox/random.h, the arrow
// cursor to the cursors).
struct QDGlobals {
  BitMap screenBits;
  Pattern dkGray;
  Pattern ltGray;
  Pattern gray;
  Pattern black;
  Pattern white;
  GrafPtr thePort;
};
extern QDGlobals qd;
