// The List Manager: a grid of cells, each holding bytes, shown in a rectangle of a window
// with optional scroll bars, cells selected by clicking and dragging. Cells are drawn by a
// list definition: the standard one draws each cell's bytes as text; a program registers its
// own drawing procedures by a list definition id and names that id in LNew.
#pragma once

#include "toolbox/controls.h"

using Cell = Point;  // v: the row, h: the column
using ListPtr = struct ListRec*;
using ListHandle = ListRec**;
using DataHandle = Handle;

// Messages to a list definition.
enum : int16_t { lInitMsg = 0, lDrawMsg = 1, lHiliteMsg = 2, lCloseMsg = 3 };
// Draws (lDrawMsg) or highlights (lHiliteMsg) the cell in the rectangle; its bytes are
// dataLen bytes at dataOffset in the list's cells handle.
using ListDefProcPtr = void (*)(int16_t message, Boolean selected, Rect* cellRect, Cell cell, int32_t dataOffset,
                                int16_t dataLen, ListHandle list);
// Called again and again while LClick follows the mouse; false ends the click.
using ListClickLoopProcPtr = Boolean (*)();

// Selection flags (selFlags).
enum : int8_t {
  lOnlyOne = int8_t(0x80),  // one cell at a time
  lExtendDrag = 0x40,       // dragging extends without Shift
  lNoDisjoint = 0x20,       // a click deselects the others, even with Command
  lNoExtend = 0x10,         // Shift does not extend
  lNoRect = 0x08,           // Shift extends by the cells dragged over, not a rectangle
  lUseSense = 0x04,         // dragging with Shift sets or clears by the first cell's state
  lNoNilHilite = 0x02,      // cells without data are never selected
};
// listFlags.
enum : int8_t { lDoHAutoscroll = 1, lDoVAutoscroll = 2 };

struct ListRec {
  Rect rView;          // where the cells are shown, local to the port
  GrafPtr port;
  Point indent;        // where the standard definition draws text within a cell
  Point cellSize;
  Rect visible;        // the cells in view: rows top..bottom-1, columns left..right-1
  ControlHandle vScroll;
  ControlHandle hScroll;
  int8_t selFlags;
  Boolean lActive;
  int8_t lReserved;
  int8_t listFlags;
  int32_t clikTime;    // when the last click came
  Point clikLoc;
  Point mouseLoc;
  ListClickLoopProcPtr lClickLoop;
  Cell lastClick;
  SRefCon refCon;
  int16_t listDefID;
  ListDefProcPtr listDefProc;
  Handle userHandle;
  Rect dataBounds;     // the cells: rows top..bottom-1, columns left..right-1
  DataHandle cells;    // every cell's bytes, in cell order
  Boolean drawIt;      // drawing on (LDoDraw)
  Handle cellArray;    // per cell its offset in cells (uint32, bit 31 selected), then the end
};

// Registers the drawing procedure that lists of the definition id use (id 0 is the standard
// text definition and cannot be replaced); none removes it.
void register_list_definition(int16_t id, ListDefProcPtr proc);

// A list of the data bounds' cells in rView of the window, drawn by the definition theProc
// (an id); scroll bars go outside rView on the right and at the bottom. cSize (0, 0) takes
// the width of the view over the columns and the font's line height. None when memory is
// short or the definition is not registered.
ListHandle LNew(const Rect* rView, const Rect* dataBounds, Point cSize, int16_t theProc, WindowPtr theWindow,
                Boolean drawIt, Boolean hasGrow, Boolean scrollHoriz, Boolean scrollVert);
void LDispose(ListHandle list);

// Rows and columns are added before rowNum (past the end: at the end), empty and not
// selected; the number of the first one added. Deleting count 0 deletes them all.
int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list);
void LDelRow(int16_t count, int16_t rowNum, ListHandle list);
int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list);
void LDelColumn(int16_t count, int16_t colNum, ListHandle list);

// A cell out of the data bounds is left alone.
void LSetCell(const void* dataPtr, int16_t dataLen, Cell theCell, ListHandle list);
void LAddToCell(const void* dataPtr, int16_t dataLen, Cell theCell, ListHandle list);
void LClrCell(Cell theCell, ListHandle list);
// At most *dataLen bytes; *dataLen becomes the bytes copied.
void LGetCell(void* dataPtr, int16_t* dataLen, Cell theCell, ListHandle list);
// The offset and length of the cell's bytes in the cells handle; -1 both when out of bounds.
void LGetCellDataLocation(int32_t* offset, int16_t* len, Cell theCell, ListHandle list);

void LSetSelect(Boolean setIt, Cell theCell, ListHandle list);
// next: the first selected cell at or after *theCell (row by row); else whether *theCell is
// selected. True with the cell when found.
Boolean LGetSelect(Boolean next, Cell* theCell, ListHandle list);
// Follows the mouse from pt (local) with the modifiers of the event: selects cells, tracks
// the scroll bars. True for a double click: a second click on the same cell within GetDblTime.
Boolean LClick(Point pt, int16_t modifiers, ListHandle list);
Cell LLastClick(ListHandle list);

// Draws the cells and scroll bars that meet the region (local).
void LUpdate(RgnHandle theRgn, ListHandle list);
void LDraw(Cell theCell, ListHandle list);
void LDoDraw(Boolean drawIt, ListHandle list);
// Highlights the selection and enables the scroll bars, or takes both away.
void LActivate(Boolean act, ListHandle list);
void LScroll(int16_t dCols, int16_t dRows, ListHandle list);
// Scrolls so that the first selected cell is in view.
void LAutoScroll(ListHandle list);
// The view becomes the new width and height; the scroll bars follow.
void LSize(int16_t listWidth, int16_t listHeight, ListHandle list);
// The cell's rectangle (local), where it lies whether in view or not; an empty rectangle
// when the cell is out of the data bounds.
void LRect(Rect* cellRect, Cell theCell, ListHandle list);
