// The record's life, its text and selection, typing, and the private scrap.
#include <algorithm>
#include <cstring>

#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/textedit/te_internal.h"

namespace {
// Shared by every record and made empty on first use by TEScrapHandle, so TEGetScrapLength reports
// 0 until something asks for the handle.
Handle te_scrap = nullptr;

// Only these keys get special handling in TEKey; any other key code is inserted as one character.
enum : int16_t { backspace = 8, left_arrow = 28, right_arrow = 29, up_arrow = 30, down_arrow = 31 };

// Sets the selection, keeping it within the text and in order, and moves the highlight.
void select(TEHandle te, int32_t start, int32_t end) {
  // The old highlight is inverted away before the offsets change; otherwise the later inversion
  // would hit the wrong range. Example: start 7, end 3 with teLength 5 becomes selStart 3, selEnd
  // 5.
  te_show_highlight(te, false);
  TERec& t = **te;
  start = std::clamp<int32_t>(start, 0, t.teLength);
  end = std::clamp<int32_t>(end, 0, t.teLength);
  t.selStart = int16_t(std::min(start, end));
  t.selEnd = int16_t(std::max(start, end));
  if (t.active) te_show_highlight(te, true);
  t.caretTime = TickCount();
}

// Replaces the selection with the text; false (and a beep, nothing changed) when the result
// would be too long or memory is short.
bool replace_selection(TEHandle te, const void* text, int32_t length) {
  TERec& t = **te;
  // Characters outside the selection: length 10 with selection 2..5 keeps 7, so typing 4
  // characters asks for 11, checked before anything changes.
  int32_t kept = t.teLength - (t.selEnd - t.selStart);
  if (length < 0 || kept + length > te_max_length) {
    SysBeep(1);
    return false;
  }
  te_show_highlight(te, false);
  int32_t new_length = kept + length;
  int32_t tail = t.teLength - t.selEnd;
  // The block grows before the tail moves so the tail has room. It shrinks only after the move
  // (below), so no tail bytes are cut off first.
  if (new_length > t.teLength) {
    SetHandleSize(t.hText, new_length);
    if (MemError() != noErr) {
      SysBeep(1);
      return false;
    }
  }
  // Read again through te because SetHandleSize may have moved the block.
  char* chars = *(**te).hText;
  // The source and destination can overlap, hence memmove.
  std::memmove(chars + t.selStart + length, chars + t.selEnd, size_t(tail));
  std::memcpy(chars + t.selStart, text, size_t(length));
  if (new_length < t.teLength) SetHandleSize(t.hText, new_length);
  (**te).teLength = int16_t(new_length);
  (**te).selStart = (**te).selEnd = int16_t((**te).selStart + length);
  // Lays the lines out again and redraws the whole view rectangle, not just the edited lines.
  te_changed(te);
  return true;
}

// The caret one line up or down, at the same horizontal place.
int16_t vertical_move(TEHandle te, int direction) {
  // The record's font is needed so te_point_of and te_offset_of measure with the widths used for
  // drawing.
  te_port port(te);
  const TERec& t = **te;
  Point at = te_point_of(t, t.selStart);
  at.v = int16_t(at.v + direction * t.lineHeight);
  // Above the first line goes to offset 0; below the last line goes to the end of the text.
  if (at.v < t.destRect.top) return 0;
  if (at.v >= t.destRect.top + t.nLines * t.lineHeight) return t.teLength;
  return te_offset_of(t, at);
}

void copy_to_scrap(const TERec& t) {
  Handle scrap = TEScrapHandle();
  if (!scrap) return;
  // An empty selection leaves an empty scrap; on a memory error nothing is copied.
  SetHandleSize(scrap, t.selEnd - t.selStart);
  if (MemError() == noErr) std::memcpy(*scrap, te_chars(t) + t.selStart, size_t(t.selEnd - t.selStart));
}
}  // namespace

TEHandle TENew(const Rect* destRect, const Rect* viewRect) {
  // The cleared block starts length, selection, caretState and active at zero.
  auto te = reinterpret_cast<TEHandle>(NewHandleClear(sizeof(TERec)));
  if (!te) return nullptr;
  Handle text = NewHandle(0), starts = NewHandleClear(2 * sizeof(int16_t));
  if (!text || !starts) {
    DisposeHandle(text);
    DisposeHandle(starts);
    DisposeHandle(reinterpret_cast<Handle>(te));
    return nullptr;
  }
  TERec& t = **te;
  t.destRect = *destRect;
  t.viewRect = *viewRect;
  t.hText = text;
  t.lineStarts = starts;
  t.nLines = 1;
  // The font and line height come from the port that is current when the record is made.
  GrafPtr port;
  GetPort(&port);
  t.inPort = port;
  t.txFont = port->txFont;
  t.txFace = port->txFace;
  t.txSize = port->txSize;
  FontInfo info;
  GetFontInfo(&info);
  t.fontAscent = info.ascent;
  t.lineHeight = int16_t(info.ascent + info.descent + info.leading);
  return te;
}

void TEDispose(TEHandle te) {
  if (!te) return;
  DisposeHandle((**te).hText);
  DisposeHandle((**te).lineStarts);
  DisposeHandle(reinterpret_cast<Handle>(te));
}

void TESetText(const void* text, int32_t length, TEHandle te) {
  // A negative length becomes 0; longer text is cut at te_max_length.
  length = std::clamp<int32_t>(length, 0, te_max_length);
  te_show_highlight(te, false);
  SetHandleSize((**te).hText, length);
  // On failure the old text and selection stay, but the highlight is already hidden.
  if (MemError() != noErr) return;
  std::memcpy(*(**te).hText, text, size_t(length));
  TERec& t = **te;
  t.teLength = int16_t(length);
  t.selStart = t.selEnd = int16_t(length);
  TECalText(te);  // drawn at the next update, as the toolbox does
}

// The record's own handle, so later edits change what the caller holds.
CharsHandle TEGetText(TEHandle te) { return (**te).hText; }

void TESetSelect(int32_t selStart, int32_t selEnd, TEHandle te) { select(te, selStart, selEnd); }

void TEKey(int16_t key, TEHandle te) {
  TERec& t = **te;
  switch (key) {
    case backspace:
      // With a caret, the selection first takes the character before it, so TEDelete removes that
      // one; at offset 0 nothing is deleted.
      if (t.selStart == t.selEnd && t.selStart > 0) select(te, t.selStart - 1, t.selEnd);
      TEDelete(te);
      return;
    case left_arrow:
      // A caret moves one left, with select clamping at 0. A range collapses to its start: 4..9
      // becomes 4, caret 4 becomes 3.
      select(te, t.selStart == t.selEnd ? t.selStart - 1 : t.selStart, t.selStart == t.selEnd ? t.selStart - 1 : t.selStart);
      return;
    case right_arrow:
      // The same to the right: a caret moves one on, and a range collapses to its end.
      select(te, t.selStart == t.selEnd ? t.selEnd + 1 : t.selEnd, t.selStart == t.selEnd ? t.selEnd + 1 : t.selEnd);
      return;
    case up_arrow:
    case down_arrow: {
      int16_t at = vertical_move(te, key == up_arrow ? -1 : 1);
      select(te, at, at);
      return;
    }
    default: {
      // Only the low byte of the key code is inserted.
      char c = char(key);
      replace_selection(te, &c, 1);
    }
  }
}

void TEDelete(TEHandle te) {
  // An empty selection is left alone, so TEDelete with a caret does nothing.
  if ((**te).selStart != (**te).selEnd) replace_selection(te, "", 0);
}

void TEInsert(const void* text, int32_t length, TEHandle te) {
  // Inserted before the selection, which stays where it was in the text.
  TERec& t = **te;
  int16_t start = t.selStart, end = t.selEnd;
  // Collapsing the selection to its start makes replace_selection insert without deleting.
  // Selection 3..6 with 2 inserted characters ends as 5..8.
  t.selEnd = t.selStart;
  if (replace_selection(te, text, length)) select(te, start + length, end + length);
  else (**te).selEnd = end;
}

void TECut(TEHandle te) {
  copy_to_scrap(**te);
  TEDelete(te);
}

void TECopy(TEHandle te) { copy_to_scrap(**te); }

void TEPaste(TEHandle te) {
  Handle scrap = TEScrapHandle();
  if (!scrap) return;
  Size length = GetHandleSize(scrap);
  // Locked because replace_selection resizes the record's text, which may move other blocks while
  // the scrap is read.
  HLock(scrap);
  replace_selection(te, *scrap, int32_t(length));
  HUnlock(scrap);
}

Handle TEScrapHandle() {
  if (!te_scrap) te_scrap = NewHandle(0);
  return te_scrap;
}

int32_t TEGetScrapLength() { return te_scrap ? int32_t(GetHandleSize(te_scrap)) : 0; }
