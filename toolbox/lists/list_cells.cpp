// The list record's life and its cells: the cell table of offsets into one handle of bytes,
// rows and columns added and deleted, cells set and read.
#include <algorithm>
#include <cstring>
#include <vector>

#include "toolbox/lists/list_internal.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {
// A cell's bytes and selection while the table is rebuilt.
struct cell_copy {
  // The bytes are copied out of the cells handle, so the old handles can be disposed once the new
  // grid is stored.
  std::vector<char> data;
  bool selected = false;
};

// Each cell runs from its table entry to the next one, with bit 31 masked off, so the table holds
// rows times columns plus one entries. For example, the entries 0, 3 with bit 31, 3, 7 give cell 0
// bytes 0..3, cell 1 empty and selected, and cell 2 bytes 3..7.
std::vector<cell_copy> copy_cells(const ListRec& l) {
  std::vector<cell_copy> out;
  const uint32_t* table = cell_table(l);
  int32_t count = int32_t(list_rows(l)) * list_columns(l);
  for (int32_t i = 0; i < count; ++i) {
    uint32_t start = table[i] & ~cell_selected_bit, end = table[i + 1] & ~cell_selected_bit;
    out.push_back({std::vector<char>(*l.cells + start, *l.cells + end), (table[i] & cell_selected_bit) != 0});
  }
  return out;
}

// Writes the cells back as the new grid of rows by columns; false when memory is short
// (the list is then as it was).
bool store_cells(ListHandle list, const std::vector<cell_copy>& cells, int16_t rows, int16_t columns) {
  // The sizes are summed first, so the data handle is allocated once at its final size.
  size_t bytes = 0;
  for (const cell_copy& c : cells) bytes += c.data.size();
  // Both handles are allocated before the list is touched, so a failure here leaves the old table
  // and bytes in place.
  Handle table = NewHandle(Size((cells.size() + 1) * sizeof(uint32_t)));
  Handle data = NewHandle(Size(bytes));
  if (!table || !data) {
    if (table) DisposeHandle(table);
    if (data) DisposeHandle(data);
    return false;
  }
  auto* offsets = reinterpret_cast<uint32_t*>(*table);
  uint32_t at = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    offsets[i] = at | (cells[i].selected ? cell_selected_bit : 0);
    if (!cells[i].data.empty()) std::memcpy(*data + at, cells[i].data.data(), cells[i].data.size());
    at += uint32_t(cells[i].data.size());
  }
  // The closing entry is the total byte count, which set_cell and cell_has_data read as the end of
  // the last cell.
  offsets[cells.size()] = at;
  ListRec& l = **list;
  DisposeHandle(l.cellArray);
  DisposeHandle(l.cells);
  l.cellArray = table;
  l.cells = data;
  // Only bottom and right move, so existing cell coordinates keep their origin at the data bounds'
  // top-left.
  l.dataBounds.bottom = int16_t(l.dataBounds.top + rows);
  l.dataBounds.right = int16_t(l.dataBounds.left + columns);
  return true;
}

// The scroll bars take the new range first; scroll_to then clamps the old top-left into the new
// bounds and repaints the view.
void redraw(ListHandle list) {
  adjust_scroll_bars(list);
  scroll_to(list, (**list).visible.top, (**list).visible.left);
}

// Inserts (count > 0) or deletes (count < 0) rows or columns at the index; the first index
// inserted, or -1 when nothing was done.
int16_t change_grid(ListHandle list, bool rows, int32_t count, int32_t at) {
  ListRec& l = **list;
  int32_t r = list_rows(l), c = list_columns(l);
  int32_t extent = rows ? r : c;
  int32_t base = rows ? l.dataBounds.top : l.dataBounds.left;
  // The target becomes a zero-based index clamped to the grid, so a number past the end appends.
  // For example, top 5 with 3 rows and rowNum 20 gives 15, clamped to 3, and the call returns 5 +
  // 3 = 8.
  at = std::clamp(at - base, 0, extent);
  // A deletion is cut to the rows or columns that exist from at onward. For example, extent 3, at
  // 2 and count -5 give -min(5, 1) = -1.
  if (count < 0) count = -std::min(-count, extent - at);
  // Nothing is done when there is nothing to change, the axis would pass 32767, or the grid would
  // pass the 1,000,000-cell limit that LNew also keeps.
  if (count == 0 || extent + count > 32767 || (rows ? c : r) * int64_t(extent + count) > 1000000) return -1;
  // The old cells are copied in full, and the new grid is built in its own row-major order.
  std::vector<cell_copy> old = copy_cells(l), grid;
  int32_t new_r = rows ? r + count : r, new_c = rows ? c : c + count;
  // A kept row or column of the new grid comes from the old one at the same index before
  // the change and shifted by count after it.
  auto source = [&](int32_t i) { return i < at ? i : i - count; };
  for (int32_t y = 0; y < new_r; ++y)
    for (int32_t x = 0; x < new_c; ++x) {
      int32_t i = rows ? y : x;
      // Inserted rows or columns get a default cell_copy, which is empty and not selected.
      if (count > 0 && i >= at && i < at + count) {
        grid.emplace_back();
        continue;
      }
      // When deleting, count is negative, so source skips the deleted ones. For example, deleting
      // 2 rows at 1 makes new row 1 take old row 3.
      int32_t old_y = rows ? source(y) : y, old_x = rows ? x : source(x);
      // The old index uses the old column count c, because old is laid out by the old grid.
      grid.push_back(old[size_t(old_y * c + old_x)]);
    }
  // When memory is short, -1 comes back and the list is as it was.
  if (!store_cells(list, grid, int16_t(new_r), int16_t(new_c))) return -1;
  redraw(list);
  // The index is turned back into data-bounds coordinates.
  return int16_t(base + at);
}
}  // namespace

ListHandle LNew(const Rect* rView, const Rect* dataBounds, Point cSize, int16_t theProc, WindowPtr theWindow,
                Boolean drawIt, Boolean hasGrow, Boolean scrollHoriz, Boolean scrollVert) {
  extern ListDefProcPtr list_definition(int16_t id);
  // list_definition gives the standard text definition for id 0 and null for an id never
  // registered.
  ListDefProcPtr proc = list_definition(theProc);
  int32_t rows = dataBounds->bottom - dataBounds->top, columns = dataBounds->right - dataBounds->left;
  // Negative sizes and grids above 1,000,000 cells are refused before anything is allocated.
  if (!proc || rows < 0 || columns < 0 || int64_t(rows) * columns > 1000000) return nullptr;
  // The cleared record starts with null handles and controls, so LDispose can free a list that was
  // only partly built.
  auto list = reinterpret_cast<ListHandle>(NewHandleClear(sizeof(ListRec)));
  if (!list) return nullptr;
  ListRec& l = **list;
  l.rView = *rView;
  l.port = theWindow;
  l.dataBounds = *dataBounds;
  l.listDefID = theProc;
  l.listDefProc = proc;
  l.selFlags = 0;
  l.lActive = true;
  // Autoscrolling is on only along the axes that have a scroll bar.
  l.listFlags = scrollVert ? lDoVAutoscroll : 0;
  if (scrollHoriz) l.listFlags |= lDoHAutoscroll;
  l.lastClick = {-1, -1};
  GrafPtr saved;
  GetPort(&saved);
  // GetFontInfo reads the current port's font, so the window becomes the port until the bars are
  // made.
  SetPort(theWindow);
  FontInfo font;
  GetFontInfo(&font);
  int16_t width = int16_t(rView->right - rView->left);
  l.cellSize = cSize;
  // The default width divides the view evenly among the columns, at least 1 pixel each. For
  // example, 200 pixels over 3 columns gives 66.
  if (l.cellSize.h <= 0) l.cellSize.h = int16_t(columns > 0 ? std::max(1, width / columns) : width);
  if (l.cellSize.v <= 0) l.cellSize.v = int16_t(font.ascent + font.descent + font.leading);
  // Point is {v, h}: the baseline sits one ascent below the cell's top, and the text starts 5
  // pixels in.
  l.indent = {int16_t(font.ascent), 5};
  // The zeroed table makes every cell empty and unselected, and its end entry of 0 matches the
  // empty cells handle.
  l.cellArray = NewHandleClear(Size((int64_t(rows) * columns + 1) * sizeof(uint32_t)));
  l.cells = NewHandle(0);
  int16_t grow = hasGrow ? 15 : 0;
  Rect bar;
  if (scrollVert) {
    // The vertical bar is 16 wide beyond rView's right and extends 1 pixel past the view at the
    // top and bottom. For example, rView (10,10,110,210) with a grow box and no horizontal bar
    // gives (9,210,96,226).
    bar = {int16_t(rView->top - 1), rView->right, int16_t(rView->bottom + 1 - (scrollHoriz ? 0 : grow)),
           int16_t(rView->right + 16)};
    // The refCon holds the list so scroll_action can find it; the bar starts hidden and is shown
    // once its range is set.
    l.vScroll = NewControl(theWindow, &bar, reinterpret_cast<ConstStr255Param>(""), false, 0, 0, 0,
                           scrollBarProc, SRefCon(list));
  }
  if (scrollHoriz) {
    bar = {rView->bottom, int16_t(rView->left - 1), int16_t(rView->bottom + 16),
           int16_t(rView->right + 1 - (scrollVert ? 0 : grow))};
    l.hScroll = NewControl(theWindow, &bar, reinterpret_cast<ConstStr255Param>(""), false, 0, 0, 0,
                           scrollBarProc, SRefCon(list));
  }
  SetPort(saved);
  // This check runs after the port is restored; LDispose frees whatever parts were made.
  if (!l.cellArray || !l.cells || (scrollVert && !l.vScroll) || (scrollHoriz && !l.hScroll)) {
    LDispose(list);
    return nullptr;
  }
  l.visible = {0, 0, 0, 0};
  l.visible.top = dataBounds->top;
  l.visible.left = dataBounds->left;
  l.visible.bottom = int16_t(l.visible.top + visible_rows(l));
  l.visible.right = int16_t(l.visible.left + visible_columns(l));
  Rect cell_rect = {0, 0, l.cellSize.v, l.cellSize.h};
  // The definition gets lInitMsg before it is asked to draw anything.
  l.listDefProc(lInitMsg, false, &cell_rect, Cell{0, 0}, 0, 0, list);
  adjust_scroll_bars(list);
  if (l.vScroll) ShowControl(l.vScroll);
  if (l.hScroll) ShowControl(l.hScroll);
  // Only the flag is stored here; the cells are drawn by a later LUpdate or scroll.
  LDoDraw(drawIt, list);
  return list;
}

void LDispose(ListHandle list) {
  if (!list) return;
  ListRec& l = **list;
  // lCloseMsg is sent only when a definition was found and the cell table exists.
  if (l.listDefProc && l.cellArray) {
    Rect none = {0, 0, 0, 0};
    l.listDefProc(lCloseMsg, false, &none, Cell{0, 0}, 0, 0, list);
  }
  if (l.vScroll) DisposeControl(l.vScroll);
  if (l.hScroll) DisposeControl(l.hScroll);
  if (l.cellArray) DisposeHandle(l.cellArray);
  if (l.cells) DisposeHandle(l.cells);
  DisposeHandle(reinterpret_cast<Handle>(list));
}

int16_t LAddRow(int16_t count, int16_t rowNum, ListHandle list) {
  // A count of zero or less changes nothing and returns rowNum as it was given.
  if (count <= 0) return rowNum;
  return change_grid(list, true, count, rowNum);
}

void LDelRow(int16_t count, int16_t rowNum, ListHandle list) {
  if (count == 0) {
    count = list_rows(**list);
    rowNum = (**list).dataBounds.top;
  }
  // change_grid reads a negative count as a deletion.
  if (count > 0) change_grid(list, true, -count, rowNum);
}

int16_t LAddColumn(int16_t count, int16_t colNum, ListHandle list) {
  if (count <= 0) return colNum;
  return change_grid(list, false, count, colNum);
}

void LDelColumn(int16_t count, int16_t colNum, ListHandle list) {
  if (count == 0) {
    count = list_columns(**list);
    colNum = (**list).dataBounds.left;
  }
  if (count > 0) change_grid(list, false, -count, colNum);
}

namespace {
// Replaces or extends a cell's bytes and redraws it.
void set_cell(const void* dataPtr, int16_t dataLen, Cell cell, ListHandle list, bool append) {
  ListRec& l = **list;
  // An out-of-bounds cell, a negative length, or bytes given without a pointer leave the list
  // unchanged.
  if (!cell_in_bounds(l, cell) || dataLen < 0 || (dataLen && !dataPtr)) return;
  int32_t index = cell_index(l, cell), count = int32_t(list_rows(l)) * list_columns(l);
  uint32_t* table = cell_table(l);
  uint32_t start = table[index] & ~cell_selected_bit, end = table[index + 1] & ~cell_selected_bit;
  uint32_t total = table[count] & ~cell_selected_bit;
  // When appending, the old bytes are kept and the new ones follow them; when replacing, nothing
  // is kept.
  uint32_t keep = append ? end - start : 0;
  // For example, a 4-byte cell appended with 3 bytes gives delta 3, and the same cell replaced
  // with 2 bytes gives -2.
  int32_t delta = int32_t(keep + uint32_t(dataLen)) - int32_t(end - start);
  // The handle grows before the tail moves, so there is room for it. It shrinks only after the
  // move, so no tail bytes are cut off.
  if (delta > 0) {
    SetHandleSize(l.cells, Size(total) + delta);
    if (MemError()) return;
  }
  // Every byte after this cell shifts by delta.
  std::memmove(*l.cells + end + delta, *l.cells + end, total - end);
  if (dataLen) std::memcpy(*l.cells + start + keep, dataPtr, size_t(dataLen));
  if (delta < 0) SetHandleSize(l.cells, Size(total) + delta);
  table = cell_table(l);
  // Each later entry, including the end entry, moves by delta and keeps its own selected bit.
  for (int32_t i = index + 1; i <= count; ++i) table[i] = (table[i] & cell_selected_bit) | ((table[i] & ~cell_selected_bit) + delta);
  LDraw(cell, list);
}
}  // namespace

void LSetCell(const void* dataPtr, int16_t dataLen, Cell theCell, ListHandle list) {
  set_cell(dataPtr, dataLen, theCell, list, false);
}

void LAddToCell(const void* dataPtr, int16_t dataLen, Cell theCell, ListHandle list) {
  set_cell(dataPtr, dataLen, theCell, list, true);
}

void LClrCell(Cell theCell, ListHandle list) { set_cell(nullptr, 0, theCell, list, false); }

void LGetCellDataLocation(int32_t* offset, int16_t* len, Cell theCell, ListHandle list) {
  const ListRec& l = **list;
  *offset = *len = -1;
  if (!cell_in_bounds(l, theCell)) return;
  const uint32_t* table = cell_table(l);
  int32_t index = cell_index(l, theCell);
  uint32_t start = table[index] & ~cell_selected_bit, end = table[index + 1] & ~cell_selected_bit;
  *offset = int32_t(start);
  *len = int16_t(std::min<uint32_t>(end - start, 32767));
}

void LGetCell(void* dataPtr, int16_t* dataLen, Cell theCell, ListHandle list) {
  const ListRec& l = **list;
  if (!cell_in_bounds(l, theCell)) {
    *dataLen = 0;
    return;
  }
  const uint32_t* table = cell_table(l);
  int32_t index = cell_index(l, theCell);
  uint32_t start = table[index] & ~cell_selected_bit, end = table[index + 1] & ~cell_selected_bit;
  // At most *dataLen bytes are copied, and a negative *dataLen counts as 0.
  auto n = int16_t(std::min<uint32_t>(end - start, uint32_t(std::max<int16_t>(*dataLen, 0))));
  if (n) std::memcpy(dataPtr, *l.cells + start, size_t(n));
  *dataLen = n;
}
