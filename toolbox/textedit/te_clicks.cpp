// The mouse in the text, the blinking caret, and becoming active or inactive.
#include <algorithm>
#include <cctype>

#include "toolbox/events/events.h"
#include "toolbox/textedit/te_internal.h"

namespace {
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The word around the offset: [start, end).
void word_at(const TERec& t, int16_t offset, int16_t* start, int16_t* end) {
  const char* text = te_chars(t);
  *start = *end = offset;
  while (*start > 0 && word_char(text[*start - 1])) --*start;
  while (*end < t.teLength && word_char(text[*end])) ++*end;
}

// The selection from the anchor to the offset; by words after a double click.
void drag_to(TEHandle te, int16_t anchor_start, int16_t anchor_end, int16_t offset) {
  int16_t start = std::min(anchor_start, offset), end = std::max(anchor_end, offset);
  if ((**te).clickCount > 1) {
    int16_t word_start, word_end;
    word_at(**te, offset, &word_start, &word_end);
    start = std::min(start, word_start);
    end = std::max(end, word_end);
  }
  if (start != (**te).selStart || end != (**te).selEnd) TESetSelect(start, end, te);
}
}  // namespace

void TEClick(Point pt, Boolean extend, TEHandle te) {
  int16_t offset;
  {
    te_port port(te);
    offset = te_offset_of(**te, pt);
  }
  TERec& t = **te;
  uint32_t now = TickCount();
  bool double_click = !extend && offset == t.clickLoc && now - t.clickTime <= GetDblTime() && t.clickTime != 0;
  t.clickCount = int16_t(double_click ? 2 : 1);
  t.clickTime = now;
  t.clickLoc = offset;
  // The anchor: the other end of the selection when extending, else the click (or its word).
  int16_t anchor_start = offset, anchor_end = offset;
  if (extend) anchor_start = anchor_end = offset < t.selStart ? t.selEnd : t.selStart;
  else if (double_click) word_at(t, offset, &anchor_start, &anchor_end);
  TESetSelect(std::min(anchor_start, offset), std::max(anchor_end, offset), te);
  GrafPtr saved;
  GetPort(&saved);
  SetPort((**te).inPort);
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    int16_t at;
    {
      te_port port(te);
      at = te_offset_of(**te, mouse);
    }
    drag_to(te, anchor_start, anchor_end, at);
  }
  SetPort(saved);
}

void TEIdle(TEHandle te) {
  TERec& t = **te;
  if (!t.active || t.selStart != t.selEnd) return;
  uint32_t now = TickCount();
  if (now - t.caretTime < GetCaretTime()) return;
  t.caretTime = now;
  te_show_highlight(te, !t.caretState);
}

void TEActivate(TEHandle te) {
  if ((**te).active) return;
  (**te).active = true;
  (**te).caretTime = TickCount();
  te_show_highlight(te, true);
}

void TEDeactivate(TEHandle te) {
  if (!(**te).active) return;
  te_show_highlight(te, false);
  (**te).active = false;
}
