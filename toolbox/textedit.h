// TextEdit: editable text in a rectangle of a port, wrapped at word boundaries to the
// destination rectangle and drawn within the view rectangle, with a selection (highlighted
// while active) or a blinking caret. Cut, copy and paste use TextEdit's own scrap.
#pragma once

#include "toolbox/quickdraw.h"

using CharsHandle = Handle;
using TEPtr = struct TERec*;
using TEHandle = TERec**;

struct TERec {
  Rect destRect;  // where the text is laid out: lines wrap at its right edge
  Rect viewRect;  // where it is drawn
  int16_t lineHeight;
  int16_t fontAscent;
  int16_t selStart;
  int16_t selEnd;  // selStart == selEnd: an insertion point
  int16_t active;
  int16_t caretState;  // the caret or the highlight is on the screen
  uint32_t caretTime;  // when the caret last blinked
  int16_t clickCount;  // 2 after a double click: dragging extends by words
  uint32_t clickTime;
  int16_t clickLoc;
  int16_t teLength;
  Handle hText;
  int16_t txFont;
  Style txFace;
  int16_t txSize;
  GrafPtr inPort;
  int16_t nLines;
  Handle lineStarts;  // nLines + 1 offsets (int16_t), the last being teLength
};

constexpr int16_t te_max_length = 32767;

// With the current port's font; none when memory is short.
TEHandle TENew(const Rect* destRect, const Rect* viewRect);
void TEDispose(TEHandle te);
void TESetText(const void* text, int32_t length, TEHandle te);
// The record's own text handle: valid until the text changes.
CharsHandle TEGetText(TEHandle te);

// Typing: characters replace the selection; Backspace deletes; the arrow keys move the caret.
// Text beyond te_max_length is refused with a beep.
void TEKey(int16_t key, TEHandle te);
// The mouse went down at pt (local): places the caret, or extends the selection when extend
// (Shift) is set; a double click selects a word; dragging selects until the button is up.
void TEClick(Point pt, Boolean extend, TEHandle te);
// Blinks the caret every GetCaretTime ticks while active with an empty selection.
void TEIdle(TEHandle te);
void TEActivate(TEHandle te);
void TEDeactivate(TEHandle te);
void TESetSelect(int32_t selStart, int32_t selEnd, TEHandle te);
void TECut(TEHandle te);
void TECopy(TEHandle te);
void TEPaste(TEHandle te);
void TEDelete(TEHandle te);
void TEInsert(const void* text, int32_t length, TEHandle te);
// Draws the text that lies in the rectangle (local).
void TEUpdate(const Rect* rUpdate, TEHandle te);
// Lays the lines out again after the destination rectangle or the text changed.
void TECalText(TEHandle te);

// TextEdit's scrap: what TECut and TECopy put there, TEPaste inserts.
Handle TEScrapHandle();
int32_t TEGetScrapLength();
