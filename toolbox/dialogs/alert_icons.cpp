// The stop, note and caution icons, drawn with QuickDraw in a 32 by 32 box: a stop sign with
// a raised hand, a face with a speech balloon, and a warning triangle with an exclamation mark.
#include "toolbox/dialogs/dialog_internal.h"

namespace {
struct offset {
  int16_t h, v;
};

// Draws a closed outline through the points (offsets in the box), filled or framed.
void polygon(const Rect& box, std::initializer_list<offset> points, bool fill) {
  PolyHandle poly = OpenPoly();
  if (!poly) return;
  bool first = true;
  for (offset p : points) {
    int16_t h = int16_t(box.left + p.h), v = int16_t(box.top + p.v);
    first ? MoveTo(h, v) : LineTo(h, v);
    first = false;
  }
  ClosePoly();
  fill ? PaintPoly(poly) : FramePoly(poly);
  KillPoly(poly);
}

Rect at(const Rect& box, int16_t top, int16_t left, int16_t bottom, int16_t right) {
  return {int16_t(box.top + top), int16_t(box.left + left), int16_t(box.top + bottom), int16_t(box.left + right)};
}

void stop_icon(const Rect& box) {
  polygon(box, {{9, 0}, {22, 0}, {31, 9}, {31, 22}, {22, 31}, {9, 31}, {0, 22}, {0, 9}, {9, 0}}, true);
  // The white hand: four fingers, a thumb and the palm.
  PenPat(&qd.white);
  for (int16_t finger = 0; finger < 4; ++finger) {
    Rect r = at(box, int16_t(6 + (finger == 0 || finger == 3 ? 2 : 0)), int16_t(9 + finger * 4), 18,
                int16_t(12 + finger * 4));
    PaintRoundRect(&r, 3, 3);
  }
  Rect palm = at(box, 14, 9, 26, 24);
  PaintRoundRect(&palm, 8, 8);
  polygon(box, {{23, 20}, {27, 13}, {29, 15}, {24, 24}, {23, 20}}, true);
  PenNormal();
}

void note_icon(const Rect& box) {
  Rect head = at(box, 10, 1, 31, 18);
  FrameOval(&head);
  Rect eye1 = at(box, 17, 6, 19, 8), eye2 = at(box, 17, 11, 19, 13);
  PaintRect(&eye1);
  PaintRect(&eye2);
  MoveTo(int16_t(box.left + 6), int16_t(box.top + 25));
  LineTo(int16_t(box.left + 12), int16_t(box.top + 25));
  Rect balloon = at(box, 0, 14, 14, 32);
  FrameRoundRect(&balloon, 8, 8);
  polygon(box, {{17, 13}, {15, 17}, {20, 13}}, false);
  for (int16_t dot = 0; dot < 3; ++dot) {
    Rect r = at(box, 6, int16_t(18 + dot * 4), 8, int16_t(20 + dot * 4));
    PaintRect(&r);
  }
}

void caution_icon(const Rect& box) {
  polygon(box, {{15, 0}, {16, 0}, {31, 29}, {31, 31}, {0, 31}, {0, 29}, {15, 0}}, false);
  polygon(box, {{15, 2}, {16, 2}, {29, 28}, {29, 29}, {2, 29}, {2, 28}, {15, 2}}, false);
  Rect bar = at(box, 9, 14, 22, 18);
  PaintRect(&bar);
  Rect dot = at(box, 24, 14, 27, 18);
  PaintRect(&dot);
}

constexpr void (*alert_icons[])(const Rect&) = {stop_icon, note_icon, caution_icon};
}  // namespace

void draw_alert_icon(int16_t icon, const Rect& box) {
  if (icon < 0 || icon >= int16_t(std::size(alert_icons))) return;
  alert_icons[icon](box);
}
