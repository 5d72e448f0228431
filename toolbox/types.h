// Basic types and records of the Macintosh-style toolbox, with the toolbox's names.
#pragma once

#include <cstddef>
#include <cstdint>

using SInt8 = int8_t;
using UInt8 = uint8_t;
using SInt16 = int16_t;
using UInt16 = uint16_t;
using SInt32 = int32_t;
using UInt32 = uint32_t;
using Byte = uint8_t;
using SignedByte = int8_t;
using Boolean = bool;

using OSErr = int16_t;
using OSStatus = int32_t;
using Size = long;  // byte counts of memory blocks
using Ptr = char*;
using Handle = char**;
using ProcPtr = void (*)();

using FourCharCode = uint32_t;
using OSType = FourCharCode;
using ResType = FourCharCode;

using Fixed = int32_t;  // 16.16
using Fract = int32_t;  // 2.30
using SmallFract = uint16_t;

// Length-prefixed strings: a length byte, then at most 255 characters.
using Str255 = unsigned char[256];
using Str63 = unsigned char[64];
using Str32 = unsigned char[33];
using Str31 = unsigned char[32];
using Str27 = unsigned char[28];
using Str15 = unsigned char[16];
using StringPtr = unsigned char*;
using StringHandle = unsigned char**;
using ConstStr255Param = const unsigned char*;

// A four-character code from its text: four_cc("TEXT").
constexpr OSType four_cc(const char (&text)[5]) {
  // The first character becomes the high byte: "ABCD" gives 0x41424344.
  return (OSType(uint8_t(text[0])) << 24) | (OSType(uint8_t(text[1])) << 16) |
         (OSType(uint8_t(text[2])) << 8) | OSType(uint8_t(text[3]));
}

// Vertical before horizontal.
struct Point {
  // The field order puts v before h, so brace initialisers are {v, h}.
  int16_t v;
  int16_t h;
};

// The bottom row and the right column are outside.
struct Rect {
  // With bottom and right outside, the width is right - left: {0, 0, 10, 20} covers rows 0..9 and
  // columns 0..19.
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

constexpr bool operator==(const Point& a, const Point& b) { return a.v == b.v && a.h == b.h; }
// Field by field, so empty rectangles with different corners compare unequal.
constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Result codes of the toolbox.
enum : OSErr {
  // Success; calls such as MemError are compared against this.
  noErr = 0,
  qErr = -1,
  unimpErr = -4,
  controlErr = -17,
  statusErr = -18,
  readErr = -19,
  writErr = -20,
  abortErr = -27,
  // Same value as abortErr, so the two names compare equal.
  iIOAbortErr = -27,
  notOpenErr = -28,
  dirFulErr = -33,
  dskFulErr = -34,
  nsvErr = -35,
  ioErr = -36,
  bdNamErr = -37,
  fnOpnErr = -38,
  eofErr = -39,
  posErr = -40,
  mFulErr = -41,
  tmfoErr = -42,
  fnfErr = -43,
  wPrErr = -44,
  fLckdErr = -45,
  vLckdErr = -46,
  fBsyErr = -47,
  dupFNErr = -48,
  opWrErr = -49,
  paramErr = -50,
  rfNumErr = -51,
  gfpErr = -52,
  volOffLinErr = -53,
  permErr = -54,
  volOnLinErr = -55,
  nsDrvErr = -56,
  noMacDskErr = -57,
  extFSErr = -58,
  fsRnErr = -59,
  badMDBErr = -60,
  wrPermErr = -61,
  memFullErr = -108,
  nilHandleErr = -109,
  memAdrErr = -110,
  memWZErr = -111,
  memPurErr = -112,
  memAZErr = -113,
  memPCErr = -114,
  memBCErr = -115,
  memSCErr = -116,
  memLockedErr = -117,
  dirNFErr = -120,
  tmwdoErr = -121,
  badMovErr = -122,
  wrgVolTypErr = -123,
  volGoneErr = -124,
  userCanceledErr = -128,
  noMemForPictPlaybackErr = -145,
  rgnOverflowErr = -147,
  pixmapTooDeepErr = -148,
  cMatchErr = -150,
  cTempMemErr = -151,
  cNoMemErr = -152,
  cRangeErr = -153,
  cProtectErr = -154,
  cDevErr = -155,
  cResErr = -156,
  resourceInMemory = -188,
  writingPastEnd = -189,
  inputOutOfBounds = -190,
  resNotFound = -192,
  resFNotFound = -193,
  addResFailed = -194,
  rmvResFailed = -196,
  resAttrErr = -198,
  mapReadErr = -199,
  resProblem = -204,
  rgnTooBigErr = -500,
  fidNotFound = -1300,
  gestaltUnknownErr = -5550,
  gestaltUndefSelectorErr = -5551,
};
