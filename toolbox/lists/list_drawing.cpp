// The cells on the screen: the registry of list definitions, the standard text definition,
// drawing, highlighting, scrolling and sizing.
#include <algorithm>
#include <map>

#include "toolbox/lists/list_internal.h"
#include "toolbox/quickdraw.h"

namespace {
// The standard definition: the cell's bytes as text at the list's indent, inverted when
// selected.
void draw_text_cell(int16_t message, Boolean selected, Rect* cellRect, Cell, int32_t dataOffset, int16_t dataLen,
                    ListHandle list) {
  // Drawing erases the cell, draws the text from the baseline at the indent, and then inverts the
  // cell if it is selected.
  if (message == lDrawMsg) {
    EraseRect(cellRect);
    const ListRec& l = **list;
    MoveTo(int16_t(cellRect->left + l.indent.h), int16_t(cellRect->top + l.indent.v));
    if (dataLen > 0) DrawText(*l.cells + dataOffset, 0, dataLen);
    if (selected) InvertRect(cellRect);
  } else if (message == lHiliteMsg) {
    // Highlighting inverts whatever is already drawn, so sending it twice puts the cell back as it
    // was.
    InvertRect(cellRect);
  }
}

std::map<int16_t, ListDefProcPtr>& definitions() {
  // The registry is a function-local static, so it exists from the first lookup or registration
  // onward.
  static std::map<int16_t, ListDefProcPtr> table;
  return table;
}

bool may_draw(const ListRec& l) {
  // The port is read as a window, so nothing is drawn while drawIt is off or the window is hidden.
  auto window = reinterpret_cast<WindowPeek>(l.port);
  return l.drawIt && window && window->visible;
}
}  // namespace

ListDefProcPtr list_definition(int16_t id) {
  // Id 0 is answered before the map is searched, so the standard definition never lives in the
  // map.
  if (id == 0) return draw_text_cell;
  auto found = definitions().find(id);
  return found == definitions().end() ? nullptr : found->second;
}

void register_list_definition(int16_t id, ListDefProcPtr proc) {
  if (id == 0) return;
  if (proc)
    definitions()[id] = proc;
  else
    definitions().erase(id);
}

int16_t list_rows(const ListRec& l) { return int16_t(l.dataBounds.bottom - l.dataBounds.top); }
int16_t list_columns(const ListRec& l) { return int16_t(l.dataBounds.right - l.dataBounds.left); }

bool cell_in_bounds(const ListRec& l, Cell c) {
  return c.v >= l.dataBounds.top && c.v < l.dataBounds.bottom && c.h >= l.dataBounds.left && c.h < l.dataBounds.right;
}

// Cells are numbered row by row from the data bounds' top-left. For example, top 2, left 1 and 4
// columns put cell (v 3, h 2) at 1*4+1 = 5.
int32_t cell_index(const ListRec& l, Cell c) {
  return int32_t(c.v - l.dataBounds.top) * list_columns(l) + (c.h - l.dataBounds.left);
}

// The pointer points into the handle's block and stays valid only while that block stays where it
// is.
uint32_t* cell_table(const ListRec& l) { return reinterpret_cast<uint32_t*>(*l.cellArray); }

// A cell out of bounds counts as not selected.
bool cell_is_selected(const ListRec& l, Cell c) {
  return cell_in_bounds(l, c) && (cell_table(l)[cell_index(l, c)] & cell_selected_bit);
}

// No bounds check is made here; callers check the cell first.
void mark_cell(const ListRec& l, Cell c, bool selected) {
  uint32_t& entry = cell_table(l)[cell_index(l, c)];
  entry = selected ? entry | cell_selected_bit : entry & ~cell_selected_bit;
}

bool cell_has_data(const ListRec& l, Cell c) {
  const uint32_t* table = cell_table(l);
  int32_t i = cell_index(l, c);
  // A cell has data when its start differs from the next entry's start.
  return (table[i + 1] & ~cell_selected_bit) != (table[i] & ~cell_selected_bit);
}

int16_t visible_rows(const ListRec& l) {
  int16_t height = int16_t(l.rView.bottom - l.rView.top);
  // Rounding up counts a partly shown row. For example, a height of 100 with cells 16 high gives
  // 7.
  return l.cellSize.v > 0 ? int16_t((height + l.cellSize.v - 1) / l.cellSize.v) : 0;
}

int16_t visible_columns(const ListRec& l) {
  int16_t width = int16_t(l.rView.right - l.rView.left);
  return l.cellSize.h > 0 ? int16_t((width + l.cellSize.h - 1) / l.cellSize.h) : 0;
}

void call_definition(ListHandle list, int16_t message, Cell c) {
  const ListRec& l = **list;
  if (!may_draw(l) || !cell_in_bounds(l, c)) return;
  // Only cells inside the visible range are sent to the definition.
  if (c.v < l.visible.top || c.v >= l.visible.bottom || c.h < l.visible.left || c.h >= l.visible.right) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(l.port);
  RgnHandle clip = NewRgn();
  if (!clip) return;
  GetClip(clip);
  Rect cell;
  LRect(&cell, c, list);
  Rect shown;
  SectRect(&cell, &l.rView, &shown);
  // Clipping to the cell within rView keeps a partly shown cell at the edge from drawing outside
  // the view.
  ClipRect(&shown);
  int32_t offset;
  int16_t length;
  LGetCellDataLocation(&offset, &length, c, list);
  // An inactive list hands its definition false, so a selected cell is drawn without its
  // highlight.
  bool selected = cell_is_selected(l, c) && l.lActive;
  (**list).listDefProc(message, selected, &cell, c, offset, length, list);
  SetClip(clip);
  DisposeRgn(clip);
  SetPort(saved);
}

void adjust_scroll_bars(ListHandle list) {
  ListRec& l = **list;
  if (l.vScroll) {
    SetControlMinimum(l.vScroll, l.dataBounds.top);
    // The maximum is the top row at which the last full view ends at the last row. For example, 20
    // rows from 0 in 100 pixels with cells 16 high fit 6 full rows, which gives 14.
    SetControlMaximum(l.vScroll, int16_t(std::max<int>(l.dataBounds.top, l.dataBounds.bottom - (l.rView.bottom - l.rView.top) / std::max<int16_t>(l.cellSize.v, 1))));
    SetControlValue(l.vScroll, l.visible.top);
  }
  if (l.hScroll) {
    SetControlMinimum(l.hScroll, l.dataBounds.left);
    SetControlMaximum(l.hScroll, int16_t(std::max<int>(l.dataBounds.left, l.dataBounds.right - (l.rView.right - l.rView.left) / std::max<int16_t>(l.cellSize.h, 1))));
    SetControlValue(l.hScroll, l.visible.left);
  }
}

void scroll_to(ListHandle list, int16_t row, int16_t column) {
  ListRec& l = **list;
  int16_t full_rows = int16_t((l.rView.bottom - l.rView.top) / std::max<int16_t>(l.cellSize.v, 1));
  int16_t full_columns = int16_t((l.rView.right - l.rView.left) / std::max<int16_t>(l.cellSize.h, 1));
  // The clamp uses the same range as the scroll bars, so the value and the view agree.
  row = int16_t(std::clamp<int>(row, l.dataBounds.top, std::max<int>(l.dataBounds.top, l.dataBounds.bottom - full_rows)));
  column = int16_t(std::clamp<int>(column, l.dataBounds.left,
                                    std::max<int>(l.dataBounds.left, l.dataBounds.right - full_columns)));
  // visible can reach past the data bounds; LUpdate's loops stop at the data's end.
  l.visible = {row, column, int16_t(row + visible_rows(l)), int16_t(column + visible_columns(l))};
  adjust_scroll_bars(list);
  if (!may_draw(l)) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(l.port);
  RgnHandle all = NewRgn();
  if (all) {
    RectRgn(all, &l.rView);
    LUpdate(all, list);
    DisposeRgn(all);
  }
  SetPort(saved);
}

void LRect(Rect* cellRect, Cell theCell, ListHandle list) {
  const ListRec& l = **list;
  if (!cell_in_bounds(l, theCell)) {
    *cellRect = {0, 0, 0, 0};
    return;
  }
  // The position is measured from the visible top-left, so cells scrolled above or left of the
  // view get coordinates outside rView.
  cellRect->top = int16_t(l.rView.top + (theCell.v - l.visible.top) * l.cellSize.v);
  cellRect->left = int16_t(l.rView.left + (theCell.h - l.visible.left) * l.cellSize.h);
  cellRect->bottom = int16_t(cellRect->top + l.cellSize.v);
  cellRect->right = int16_t(cellRect->left + l.cellSize.h);
}

void LDraw(Cell theCell, ListHandle list) { call_definition(list, lDrawMsg, theCell); }

void LUpdate(RgnHandle theRgn, ListHandle list) {
  const ListRec& l = **list;
  if (!may_draw(l)) return;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(l.port);
  for (int16_t v = l.visible.top; v < std::min(l.visible.bottom, l.dataBounds.bottom); ++v)
    for (int16_t h = l.visible.left; h < std::min(l.visible.right, l.dataBounds.right); ++h) {
      Rect cell;
      LRect(&cell, Cell{v, h}, list);
      if (RectInRgn(&cell, theRgn)) LDraw(Cell{v, h}, list);
    }
  // The view below the last row and right of the last column is blank.
  auto rows_shown = int16_t(std::max(0, std::min(l.visible.bottom, l.dataBounds.bottom) - l.visible.top));
  auto columns_shown = int16_t(std::max(0, std::min(l.visible.right, l.dataBounds.right) - l.visible.left));
  Rect below = l.rView, right = l.rView;
  // The blank strip starts under the rows drawn. For example, 3 rows of 16 pixels start it 48
  // pixels below the view's top.
  below.top = int16_t(std::min<int>(l.rView.bottom, l.rView.top + rows_shown * l.cellSize.v));
  right.left = int16_t(std::min<int>(l.rView.right, l.rView.left + columns_shown * l.cellSize.h));
  for (const Rect& blank : {below, right})
    if (blank.top < blank.bottom && blank.left < blank.right && RectInRgn(&blank, theRgn)) EraseRect(&blank);
  // UpdateControls redraws the scroll bars that meet the region.
  if (l.vScroll || l.hScroll) UpdateControls(l.port, theRgn);
  SetPort(saved);
}

void LDoDraw(Boolean drawIt, ListHandle list) { (**list).drawIt = drawIt; }

namespace {
// Each selected cell in view gets lHiliteMsg, which the standard definition answers by inverting
// the cell.
void hilite_selection(ListHandle list) {
  const ListRec& l = **list;
  for (int16_t v = l.visible.top; v < l.visible.bottom; ++v)
    for (int16_t h = l.visible.left; h < l.visible.right; ++h)
      if (cell_is_selected(l, Cell{v, h})) call_definition(list, lHiliteMsg, Cell{v, h});
}
}  // namespace

void LActivate(Boolean act, ListHandle list) {
  ListRec& l = **list;
  // Returning when the state is unchanged keeps the highlight from being inverted twice.
  if (bool(l.lActive) == bool(act)) return;
  if (!act) hilite_selection(list);  // the highlight goes while the list is still active
  l.lActive = act;
  // Now that lActive is set, the selection is drawn highlighted again.
  if (act) hilite_selection(list);
  for (ControlHandle bar : {l.vScroll, l.hScroll})
    if (bar) HiliteControl(bar, act ? 0 : control_inactive);
}

void LScroll(int16_t dCols, int16_t dRows, ListHandle list) {
  const ListRec& l = **list;
  // Both deltas are relative, and scroll_to clamps the result into the data bounds.
  scroll_to(list, int16_t(l.visible.top + dRows), int16_t(l.visible.left + dCols));
}

void LAutoScroll(ListHandle list) {
  const ListRec& l = **list;
  Cell first = {l.dataBounds.top, l.dataBounds.left};
  if (!LGetSelect(true, &first, list)) return;
  // Vertically only full rows count as in view, while visible.right also counts a partly shown
  // column.
  bool in_view = first.v >= l.visible.top && first.v < l.visible.top + (l.rView.bottom - l.rView.top) / std::max<int16_t>(l.cellSize.v, 1) &&
                 first.h >= l.visible.left && first.h < l.visible.right;
  if (!in_view) scroll_to(list, first.v, first.h);
}

void LSize(int16_t listWidth, int16_t listHeight, ListHandle list) {
  ListRec& l = **list;
  l.rView.right = int16_t(l.rView.left + listWidth);
  l.rView.bottom = int16_t(l.rView.top + listHeight);
  if (l.vScroll) {
    const Rect& r = (**l.vScroll).contrlRect;
    // The vertical bar moves to the new right edge, and height + 2 lets it extend 1 pixel past the
    // view at each end.
    MoveControl(l.vScroll, l.rView.right, r.top);
    SizeControl(l.vScroll, 16, int16_t(listHeight + 2));
  }
  if (l.hScroll) {
    const Rect& r = (**l.hScroll).contrlRect;
    MoveControl(l.hScroll, r.left, l.rView.bottom);
    SizeControl(l.hScroll, int16_t(listWidth + 2), 16);
  }
  // scroll_to clamps the visible range to the new size and repaints.
  scroll_to(list, l.visible.top, l.visible.left);
}
