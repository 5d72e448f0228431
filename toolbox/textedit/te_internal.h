// What TextEdit's files share: the text's layout in lines, and the highlight on the screen.
#pragma once

#include "toolbox/textedit.h"

// While it lives, the current port is the record's with its font; both come back after.
struct te_port {
  explicit te_port(TEHandle te);
  ~te_port();
  te_port(const te_port&) = delete;
  te_port& operator=(const te_port&) = delete;

 private:
  GrafPtr saved;
  int16_t font, size;
  Style face;
};

inline const char* te_chars(const TERec& t) { return reinterpret_cast<const char*>(*t.hText); }
inline int16_t te_line_start(const TERec& t, int16_t line) {
  return reinterpret_cast<const int16_t*>(*t.lineStarts)[line];
}

// The line that holds the offset (an offset at a line's start belongs to that line).
int16_t te_line_of(const TERec& t, int16_t offset);
// The top left of the character gap at the offset, local.
Point te_point_of(const TERec& t, int16_t offset);
// The character gap nearest to the point.
int16_t te_offset_of(const TERec& t, Point pt);

// Shows or takes away the selection's highlight (the caret when it is empty) by inverting it.
void te_show_highlight(TEHandle te, bool on);
// After an edit: the lines laid out again, the text drawn again and the highlight shown
// when active.
void te_changed(TEHandle te);
