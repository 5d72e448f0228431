// Cursors: the black-and-white Cursor (CURS) and colour CCrsr (crsr) records, the current
// cursor with its hide level, and the image the host shows for it.
//
// GetCursor and GetCCursor read CURS and crsr resources through the Resource Manager
// (toolbox/cursor_resources.cpp).
#pragma once

#include <cstddef>

#include "toolbox/types.h"

using Bits16 = int16_t[16];  // 16 rows of 16 pixels, the leftmost pixel in the high bit

struct Cursor {
  Bits16 data;  // black where set
  Bits16 mask;  // where the cursor covers the screen
  Point hotSpot;
};
using CursPtr = Cursor*;
using CursHandle = Cursor**;

enum : int16_t { kColorCursorType = int16_t(0x8001), kMonoCursorType = int16_t(0x8000) };

// A colour cursor. The resource's pixel map and colour table are resolved when it is read:
// crsr_colors holds the 16 x 16 image as 0x00RRGGBB, row by row.
struct CCrsr {
  int16_t crsrType;  // kColorCursorType, or kMonoCursorType for a cursor with no colour image
  uint32_t crsr_colors[16 * 16];
  Bits16 crsr1Data;  // the black-and-white image, for screens without colour
  Bits16 crsrMask;
  Point crsrHotSpot;
  int32_t crsrXTable;
  int32_t crsrID;
};
using CCrsrPtr = CCrsr*;
using CCrsrHandle = CCrsr**;

// The standard arrow, hot spot at its tip.
extern const Cursor arrow_cursor;

// The arrow, shown (hide level 0, not obscured).
void InitCursor();
void SetCursor(const Cursor* crsr);
void SetCCursor(CCrsrHandle cCrsr);
// HideCursor lowers the hide level and ShowCursor raises it again, never above 0; the cursor
// shows only at level 0.
void HideCursor();
void ShowCursor();
// Hides the cursor until the mouse next moves.
void ObscureCursor();
// Called by the event pump when the mouse has moved: an obscured cursor shows again.
void cursor_mouse_moved();

// What the host shows: 16 x 16 pixels, 0xAARRGGBB with red in bits 16-23 as on the screen,
// fully opaque or fully transparent. Pixels that the toolbox would invert come out black.
struct cursor_image {
  uint32_t argb[16 * 16];
  Point hot_spot;
};
// False, with *image untouched, when the cursor is hidden or obscured.
bool current_cursor_image(cursor_image* image);

// The cursor of a CURS resource, as a Cursor record. Every call for the same resource answers the
// same handle, which stays while the program runs. None when no CURS has the id (ResError says
// why) or its data is not a cursor.
CursHandle GetCursor(short cursorID);
// A new colour cursor made from a crsr resource, for the caller to dispose of with
// DisposeCCursor. None when no crsr has the id, its data is not a colour cursor, or memory is short.
CCrsrHandle GetCCursor(short crsrID);
void DisposeCCursor(CCrsrHandle cCrsr);

// Resource data of a CURS (68 bytes) or crsr, big-endian. False when the data is too short,
// an offset points outside it, or the pixel map is not a 16 x 16 indexed image of 1, 2, 4 or 8
// bits a pixel.
bool cursor_from_curs_data(const Byte* data, size_t size, Cursor* cursor);
bool ccursor_from_crsr_data(const Byte* data, size_t size, CCrsr* cursor);
