// Push buttons with rounded corners, check boxes, radio buttons and scroll bars with arrows,
// a gray shaft and a thumb: the classic look in black and white.
#include "toolbox/controls/control_definitions.h"

#include <algorithm>

namespace {
constexpr int16_t arrow_size = 16;   // an arrow box of a scroll bar, and its thumb
constexpr int16_t mark_size = 12;    // the box of a check box or radio button
constexpr int16_t mark_gap = 5;      // between the box and the title

bool active(const ControlRecord& c) { return c.contrlHilite != control_inactive; }

// The title from left at the base line centred on the rectangle's height; grayed when the
// control is inactive.
void draw_title(const ControlRecord& c, int16_t left, const Rect& box) {
  FontInfo info;
  GetFontInfo(&info);
  int16_t base = int16_t((box.top + box.bottom + info.ascent - info.descent) / 2);
  MoveTo(left, base);
  DrawString(c.contrlTitle);
  if (active(c)) return;
  Rect text = {int16_t(base - info.ascent), left, int16_t(base + info.descent), int16_t(left + StringWidth(c.contrlTitle))};
  PenPat(&qd.gray);
  PenMode(patBic);
  PaintRect(&text);
  PenNormal();
}

int16_t oval_of(const Rect& r) { return int16_t(std::min<int>(16, r.bottom - r.top)); }

void draw_button(const ControlRecord& c) {
  const Rect& r = c.contrlRect;
  int16_t oval = oval_of(r);
  EraseRoundRect(&r, oval, oval);
  FrameRoundRect(&r, oval, oval);
  int16_t left = int16_t((r.left + r.right - StringWidth(c.contrlTitle)) / 2);
  draw_title(c, left, r);
  if (c.contrlHilite == inButton) {
    Rect inside = r;
    InsetRect(&inside, 1, 1);
    InvertRoundRect(&inside, int16_t(oval - 2), int16_t(oval - 2));
  }
}

int16_t hit_button(const ControlRecord& c, Point pt) { return PtInRect(pt, &c.contrlRect) ? inButton : 0; }

Rect mark_box(const ControlRecord& c) {
  const Rect& r = c.contrlRect;
  int16_t top = int16_t((r.top + r.bottom - mark_size) / 2);
  return {top, r.left, int16_t(top + mark_size), int16_t(r.left + mark_size)};
}

// Check boxes and radio buttons share their layout; the mark differs.
void draw_marked(const ControlRecord& c, void (*draw_mark)(const Rect& box, const ControlRecord& c)) {
  EraseRect(&c.contrlRect);
  Rect box = mark_box(c);
  draw_mark(box, c);
  draw_title(c, int16_t(box.right + mark_gap), c.contrlRect);
}

void check_mark(const Rect& box, const ControlRecord& c) {
  FrameRect(&box);
  if (c.contrlHilite == inCheckBox) {
    Rect inner = box;
    InsetRect(&inner, 1, 1);
    FrameRect(&inner);
  }
  if (c.contrlValue == 0) return;
  MoveTo(box.left, box.top);
  LineTo(int16_t(box.right - 1), int16_t(box.bottom - 1));
  MoveTo(box.left, int16_t(box.bottom - 1));
  LineTo(int16_t(box.right - 1), box.top);
}

void radio_mark(const Rect& box, const ControlRecord& c) {
  FrameOval(&box);
  if (c.contrlHilite == inCheckBox) {
    Rect inner = box;
    InsetRect(&inner, 1, 1);
    FrameOval(&inner);
  }
  if (c.contrlValue == 0) return;
  Rect dot = box;
  InsetRect(&dot, 3, 3);
  PaintOval(&dot);
}

void draw_check_box(const ControlRecord& c) { draw_marked(c, check_mark); }
void draw_radio(const ControlRecord& c) { draw_marked(c, radio_mark); }
int16_t hit_marked(const ControlRecord& c, Point pt) { return PtInRect(pt, &c.contrlRect) ? inCheckBox : 0; }

// Scroll bars. Along the bar, "lead" is the top or left edge and "trail" the bottom or right.
int16_t lead(const ControlRecord& c) { return is_vertical(c) ? c.contrlRect.top : c.contrlRect.left; }
int16_t trail(const ControlRecord& c) { return is_vertical(c) ? c.contrlRect.bottom : c.contrlRect.right; }

// The rectangle of the bar from a to b along it.
Rect span(const ControlRecord& c, int16_t a, int16_t b) {
  const Rect& r = c.contrlRect;
  return is_vertical(c) ? Rect{a, r.left, b, r.right} : Rect{r.top, a, r.bottom, b};
}

bool has_thumb(const ControlRecord& c) {
  return active(c) && c.contrlMax > c.contrlMin && trail(c) - lead(c) >= 3 * arrow_size;
}

// An arrow pointing to the start (up or left) or the end of the bar, filled while pressed.
void draw_arrow(const ControlRecord& c, const Rect& box, bool to_start, bool pressed) {
  EraseRect(&box);
  FrameRect(&box);
  if (!active(c)) return;
  int16_t mid_h = int16_t((box.left + box.right) / 2), mid_v = int16_t((box.top + box.bottom) / 2);
  // A triangle of 7 rows on a stem, in the bar's own direction: (along, across) offsets.
  const Point shape[] = {{-6, 0}, {0, 6}, {0, 3}, {5, 3}, {5, -3}, {0, -3}, {0, -6}, {-6, 0}};
  PolyHandle poly = OpenPoly();
  if (!poly) return;
  for (size_t i = 0; i < std::size(shape); ++i) {
    int16_t along = int16_t(to_start ? shape[i].v : -shape[i].v), across = shape[i].h;
    Point p = is_vertical(c) ? Point{int16_t(mid_v + along), int16_t(mid_h + across)}
                             : Point{int16_t(mid_v + across), int16_t(mid_h + along)};
    i == 0 ? MoveTo(p.h, p.v) : LineTo(p.h, p.v);
  }
  ClosePoly();
  pressed ? PaintPoly(poly) : FramePoly(poly);
  KillPoly(poly);
}

void draw_scroll_bar(const ControlRecord& c) {
  int16_t a = lead(c), b = trail(c);
  Rect shaft = span(c, int16_t(a + arrow_size - 1), int16_t(b - arrow_size + 1));
  EraseRect(&c.contrlRect);
  FrameRect(&c.contrlRect);
  draw_arrow(c, span(c, a, int16_t(a + arrow_size)), true, c.contrlHilite == inUpButton);
  draw_arrow(c, span(c, int16_t(b - arrow_size), b), false, c.contrlHilite == inDownButton);
  if (!has_thumb(c)) return;
  Rect inside = shaft;
  InsetRect(&inside, 1, 1);
  FillRect(&inside, &qd.ltGray);
  Rect thumb = thumb_rect(c);
  EraseRect(&thumb);
  FrameRect(&thumb);
}

int16_t hit_scroll_bar(const ControlRecord& c, Point pt) {
  if (!PtInRect(pt, &c.contrlRect) || !active(c)) return 0;
  int16_t at = is_vertical(c) ? pt.v : pt.h;
  if (at < lead(c) + arrow_size) return inUpButton;
  if (at >= trail(c) - arrow_size) return inDownButton;
  if (!has_thumb(c)) return 0;
  Rect thumb = thumb_rect(c);
  if (PtInRect(pt, &thumb)) return inThumb;
  return at < (is_vertical(c) ? thumb.top : thumb.left) ? inPageUp : inPageDown;
}

// Indexed by the kind: procID / 16, then variation 0-2 within kind 0.
constexpr control_definition button_kinds[] = {{draw_button, hit_button}, {draw_check_box, hit_marked},
                                               {draw_radio, hit_marked}};
constexpr control_definition scroll_bar = {draw_scroll_bar, hit_scroll_bar};
}  // namespace

const control_definition* definition_of(int16_t procID) {
  if (procID / 16 == scrollBarProc / 16) return &scroll_bar;
  int16_t variation = procID & 7;  // useWFont is not a kind
  if (procID / 16 == 0 && variation < int16_t(std::size(button_kinds))) return &button_kinds[variation];
  return nullptr;
}

bool is_vertical(const ControlRecord& c) {
  return c.contrlRect.bottom - c.contrlRect.top > c.contrlRect.right - c.contrlRect.left;
}

void thumb_travel(const ControlRecord& c, int16_t* first, int16_t* last) {
  *first = int16_t(lead(c) + arrow_size - 1);
  *last = int16_t(std::max(int(*first), trail(c) - 2 * arrow_size + 1));
}

Rect thumb_rect(const ControlRecord& c) {
  int16_t first, last;
  thumb_travel(c, &first, &last);
  int32_t range = int32_t(c.contrlMax) - c.contrlMin;
  int32_t at = first + (range > 0 ? (int32_t(c.contrlValue) - c.contrlMin) * (last - first) / range : 0);
  return span(c, int16_t(at), int16_t(at + arrow_size));
}
