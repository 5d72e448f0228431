// Drawing the text in its view rectangle, and the highlight: the selected ranges inverted,
// or the caret as a 1-pixel line at the insertion point.
#include <algorithm>

#include "toolbox/textedit/te_internal.h"

namespace {
// Inverts the selection (or the caret) clipped to the view rectangle.
void invert_selection(const TERec& t) {
  RgnHandle saved = NewRgn();
  if (!saved) return;
  GetClip(saved);
  Rect clip = t.viewRect;
  ClipRect(&clip);
  Point from = te_point_of(t, t.selStart);
  if (t.selStart == t.selEnd) {
    Rect caret = {from.v, int16_t(from.h - 1), int16_t(from.v + t.lineHeight), from.h};
    InvertRect(&caret);
  } else {
    int16_t first = te_line_of(t, t.selStart), last = te_line_of(t, t.selEnd);
    Point to = te_point_of(t, t.selEnd);
    for (int16_t line = first; line <= last; ++line) {
      int16_t top = int16_t(t.destRect.top + line * t.lineHeight);
      Rect band = {top, line == first ? from.h : t.destRect.left, int16_t(top + t.lineHeight),
                   line == last ? to.h : t.destRect.right};
      InvertRect(&band);
    }
  }
  SetClip(saved);
  DisposeRgn(saved);
}
}  // namespace

void te_show_highlight(TEHandle te, bool on) {
  if (bool((**te).caretState) == on) return;
  te_port port(te);
  invert_selection(**te);
  (**te).caretState = on;
}

void TEUpdate(const Rect* rUpdate, TEHandle te) {
  te_show_highlight(te, false);  // outside the area the highlight stays right
  te_port port(te);
  TERec& t = **te;
  Rect area;
  if (!SectRect(rUpdate, &t.viewRect, &area)) return;
  RgnHandle saved = NewRgn();
  if (!saved) return;
  GetClip(saved);
  ClipRect(&area);
  EraseRect(&area);
  FontInfo info;
  GetFontInfo(&info);
  for (int16_t line = 0; line < t.nLines; ++line) {
    int16_t top = int16_t(t.destRect.top + line * t.lineHeight);
    if (top >= area.bottom || top + t.lineHeight <= area.top) continue;
    int16_t start = te_line_start(t, line), end = te_line_start(t, int16_t(line + 1));
    if (end > start && te_chars(t)[end - 1] == '\r') --end;
    MoveTo(t.destRect.left, int16_t(top + t.fontAscent));
    DrawText(te_chars(t), start, int16_t(end - start));
  }
  SetClip(saved);
  DisposeRgn(saved);
  if (t.active) te_show_highlight(te, true);
}

void te_changed(TEHandle te) {
  te_show_highlight(te, false);
  TECalText(te);
  TEUpdate(&(**te).viewRect, te);
}
