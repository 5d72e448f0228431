// The selection: cells selected and found, and LClick following the mouse over the cells
// and the scroll bars.
#include <algorithm>

#include "toolbox/events/events.h"
#include "toolbox/lists/list_internal.h"

namespace {
// Selects or deselects a cell, drawing the change; cells without data are never selected
// when the flags say so.
void select_cell(ListHandle list, Cell c, bool on) {
  const ListRec& l = **list;
  if (!cell_in_bounds(l, c) || cell_is_selected(l, c) == on) return;
  if (on && (l.selFlags & lNoNilHilite) && !cell_has_data(l, c)) return;
  mark_cell(l, c, on);
  if (l.lActive) call_definition(list, lHiliteMsg, c);
}

// Cells inside the rectangle spanned by a and b get on; with others_off the rest are cleared.
void select_span(ListHandle list, Cell a, Cell b, bool on, bool others_off) {
  const ListRec& l = **list;
  int16_t top = std::min(a.v, b.v), bottom = std::max(a.v, b.v), left = std::min(a.h, b.h), right = std::max(a.h, b.h);
  for (int16_t v = l.dataBounds.top; v < l.dataBounds.bottom; ++v)
    for (int16_t h = l.dataBounds.left; h < l.dataBounds.right; ++h) {
      bool inside = v >= top && v <= bottom && h >= left && h <= right;
      if (inside)
        select_cell(list, Cell{v, h}, on);
      else if (others_off)
        select_cell(list, Cell{v, h}, false);
    }
}

// The cell under the point (local), clamped into the data bounds; false when there are none.
bool cell_at(const ListRec& l, Point pt, Cell* c) {
  if (list_rows(l) <= 0 || list_columns(l) <= 0) return false;
  int v = l.visible.top + (pt.v - l.rView.top) / std::max<int16_t>(l.cellSize.v, 1);
  int h = l.visible.left + (pt.h - l.rView.left) / std::max<int16_t>(l.cellSize.h, 1);
  if (pt.v < l.rView.top) v = l.visible.top - 1;
  if (pt.h < l.rView.left) h = l.visible.left - 1;
  c->v = int16_t(std::clamp<int>(v, l.dataBounds.top, l.dataBounds.bottom - 1));
  c->h = int16_t(std::clamp<int>(h, l.dataBounds.left, l.dataBounds.right - 1));
  return true;
}

bool point_in(Point pt, const Rect& r) { return pt.v >= r.top && pt.v < r.bottom && pt.h >= r.left && pt.h < r.right; }

// Scroll bar arrows and pages move the list a cell or a view at a time.
void scroll_action(ControlHandle bar, int16_t part) {
  auto list = reinterpret_cast<ListHandle>((**bar).contrlRfCon);
  const ListRec& l = **list;
  bool vertical = bar == l.vScroll;
  int16_t page = int16_t(std::max(1, vertical ? (l.rView.bottom - l.rView.top) / std::max<int16_t>(l.cellSize.v, 1) - 1
                                              : (l.rView.right - l.rView.left) / std::max<int16_t>(l.cellSize.h, 1) - 1));
  int16_t step = part == inUpButton ? -1 : part == inDownButton ? 1 : part == inPageUp ? int16_t(-page) : part == inPageDown ? page : 0;
  vertical ? LScroll(0, step, list) : LScroll(step, 0, list);
}

// Scrolls a cell toward the mouse when it is outside the view and the list scrolls that way.
void auto_scroll(ListHandle list, Point mouse) {
  const ListRec& l = **list;
  int16_t rows = 0, columns = 0;
  if (l.listFlags & lDoVAutoscroll) rows = mouse.v < l.rView.top ? -1 : mouse.v >= l.rView.bottom ? 1 : 0;
  if (l.listFlags & lDoHAutoscroll) columns = mouse.h < l.rView.left ? -1 : mouse.h >= l.rView.right ? 1 : 0;
  if (rows || columns) LScroll(columns, rows, list);
}
}  // namespace

void LSetSelect(Boolean setIt, Cell theCell, ListHandle list) { select_cell(list, theCell, setIt); }

Boolean LGetSelect(Boolean next, Cell* theCell, ListHandle list) {
  const ListRec& l = **list;
  if (!next) return cell_is_selected(l, *theCell);
  Cell c = *theCell;
  if (c.v < l.dataBounds.top) c = {l.dataBounds.top, l.dataBounds.left};
  if (c.h < l.dataBounds.left) c.h = l.dataBounds.left;
  for (; c.v < l.dataBounds.bottom; ++c.v, c.h = l.dataBounds.left)
    for (; c.h < l.dataBounds.right; ++c.h)
      if (cell_is_selected(l, c)) {
        *theCell = c;
        return true;
      }
  return false;
}

Cell LLastClick(ListHandle list) { return (**list).lastClick; }

Boolean LClick(Point pt, int16_t modifiers, ListHandle list) {
  ListRec& l = **list;
  GrafPtr saved;
  GetPort(&saved);
  SetPort(l.port);
  UInt32 now = TickCount();
  for (ControlHandle bar : {l.vScroll, l.hScroll}) {
    if (!bar || !point_in(pt, (**bar).contrlRect)) continue;
    int16_t part = TestControl(bar, pt);
    if (part == inThumb) {
      if (TrackControl(bar, pt, nullptr)) {
        int16_t value = GetControlValue(bar);
        bar == l.vScroll ? scroll_to(list, value, l.visible.left) : scroll_to(list, l.visible.top, value);
      }
    } else if (part) {
      TrackControl(bar, pt, scroll_action);
    }
    SetPort(saved);
    return false;
  }
  Cell cell;
  if (!point_in(pt, l.rView) || !cell_at(l, pt, &cell)) {
    SetPort(saved);
    return false;
  }
  bool only_one = l.selFlags & lOnlyOne;
  // A click in the view below the last row or right of the last column selects nothing.
  Rect last_cell;
  LRect(&last_cell, Cell{int16_t(l.dataBounds.bottom - 1), int16_t(l.dataBounds.right - 1)}, list);
  if (pt.v >= last_cell.bottom || pt.h >= last_cell.right) {
    if (!(modifiers & (shiftKey | cmdKey))) select_span(list, cell, cell, false, true);
    l.lastClick = {-1, -1};
    SetPort(saved);
    return false;
  }
  bool extend = (modifiers & shiftKey) && !only_one && !(l.selFlags & lNoExtend);
  bool toggle = (modifiers & cmdKey) && !only_one && !(l.selFlags & lNoDisjoint);
  bool double_click = cell == l.lastClick && now - UInt32(l.clikTime) <= GetDblTime();
  Cell anchor = cell;
  if (extend && cell_in_bounds(l, l.lastClick)) anchor = l.lastClick;
  // Command toggles the first cell and gives its new state to every cell dragged over.
  bool sense = toggle ? !cell_is_selected(l, cell) : true;
  Cell last = {-32768, -32768};
  for (bool down = true;;) {
    if (!(cell == last)) {
      if (only_one) {
        select_span(list, cell, cell, true, true);
      } else if (toggle) {
        select_span(list, anchor, cell, sense, false);
      } else {
        select_span(list, anchor, cell, true, !extend);
      }
      last = cell;
    }
    if (!down || (l.lClickLoop && !l.lClickLoop())) break;
    down = StillDown();
    Point mouse;
    GetMouse(&mouse);  // after the button came up: where it was released
    if (down) auto_scroll(list, mouse);
    if (!cell_at(l, mouse, &cell)) break;
  }
  ListRec& after = **list;
  after.lastClick = cell;
  after.clikTime = int32_t(now);
  after.clikLoc = pt;
  SetPort(saved);
  return double_click;
}
