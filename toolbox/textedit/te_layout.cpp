// Lines: the text wraps after the last blank that fits in the destination rectangle, a word
// too long for it is cut where it reaches the edge, and a Return ends a line.
#include <algorithm>
#include <vector>

#include "toolbox/memory.h"
#include "toolbox/textedit/te_internal.h"

namespace {
constexpr char return_char = '\r';

// Where the line that begins at start ends (the start of the next line).
int16_t line_end(const TERec& t, int16_t start) {
  const char* text = te_chars(t);
  int width = t.destRect.right - t.destRect.left;
  int16_t last_blank = -1;
  for (int16_t i = start; i < t.teLength; ++i) {
    if (text[i] == return_char) return int16_t(i + 1);
    if (text[i] == ' ') last_blank = i;
    if (TextWidth(text, start, int16_t(i + 1 - start)) > width && text[i] != ' ') {
      if (last_blank >= start) return int16_t(last_blank + 1);
      return std::max(int16_t(start + 1), i);
    }
  }
  return t.teLength;
}
}  // namespace

te_port::te_port(TEHandle te) {
  GetPort(&saved);
  SetPort((**te).inPort);
  font = qd.thePort->txFont;
  size = qd.thePort->txSize;
  face = qd.thePort->txFace;
  TextFont((**te).txFont);
  TextSize((**te).txSize);
  TextFace((**te).txFace);
}

te_port::~te_port() {
  TextFont(font);
  TextSize(size);
  TextFace(face);
  SetPort(saved);
}

void TECalText(TEHandle te) {
  te_port port(te);
  std::vector<int16_t> starts = {0};
  while (starts.back() < (**te).teLength) starts.push_back(line_end(**te, starts.back()));
  // Text that ends with a Return has an empty last line for the caret.
  if ((**te).teLength > 0 && te_chars(**te)[(**te).teLength - 1] == return_char) starts.push_back((**te).teLength);
  if (starts.size() == 1) starts.push_back(0);
  else if (starts.back() != (**te).teLength) starts.push_back((**te).teLength);
  Size bytes = Size(starts.size() * sizeof(int16_t));
  SetHandleSize((**te).lineStarts, bytes);
  if (MemError() != noErr) return;  // the old layout stays
  std::copy(starts.begin(), starts.end(), reinterpret_cast<int16_t*>(*(**te).lineStarts));
  (**te).nLines = int16_t(starts.size() - 1);
}

int16_t te_line_of(const TERec& t, int16_t offset) {
  int16_t line = 0;
  while (line + 1 < t.nLines && te_line_start(t, int16_t(line + 1)) <= offset) ++line;
  return line;
}

Point te_point_of(const TERec& t, int16_t offset) {
  int16_t line = te_line_of(t, offset);
  int16_t start = te_line_start(t, line);
  return {int16_t(t.destRect.top + line * t.lineHeight),
          int16_t(t.destRect.left + TextWidth(te_chars(t), start, int16_t(offset - start)))};
}

int16_t te_offset_of(const TERec& t, Point pt) {
  int line = std::clamp((pt.v - t.destRect.top) / std::max<int>(1, t.lineHeight), 0, t.nLines - 1);
  int16_t start = te_line_start(t, int16_t(line)), end = te_line_start(t, int16_t(line + 1));
  if (end > start && te_chars(t)[end - 1] == return_char) --end;
  else if (end > start && end < t.teLength && te_chars(t)[end - 1] == ' ') --end;  // before a wrapped line's blank
  int16_t best = start;
  int best_distance = std::abs(pt.h - t.destRect.left);
  for (int16_t i = int16_t(start + 1); i <= end; ++i) {
    int distance = std::abs(pt.h - (t.destRect.left + TextWidth(te_chars(t), start, int16_t(i - start))));
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}
