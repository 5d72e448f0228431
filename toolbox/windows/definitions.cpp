/*
 * Works out and draws window frames for each window definition. frame_of reduces a procID to a
 * frame kind, and that kind picks a row of the styles table. content_rect takes the port's
 * rectangle to global coordinates, and frame_rect grows it by that row's measures. Regions, the
 * close, zoom and size boxes, hit testing and drawing all start from those two rectangles, so they
 * stay in step as a window moves or resizes. Drawing assumes the current port and pen are set up
 * for the frame, since only PenNormal and the text settings are changed here.
 */
#include "toolbox/windows/definitions.h"

#include "toolbox/windows/window_list.h"

namespace {
// The measures of a kind of frame, in pixels.
struct frame_style {
  // Every entry keeps these comments as documentation of the fields.
  int16_t title_bar;  // the title bar's height from the frame's top line to the line above the content; 0: none
  int16_t border;     // from the content to the outer frame on the other sides
  int16_t shadow;     // a drop shadow right and below
  bool boxes;         // may have close and zoom boxes
  int16_t box_top;    // the boxes' top below the frame's top, their size and their inset from the sides
  int16_t box_size;
  int16_t box_inset;
  int16_t stripes_top;  // the first stripe of an active title bar and how many there are (every other row)
  int16_t stripes;
  int16_t title_font;  // the title's font, size and baseline below the frame's top
  int16_t title_size;
  int16_t title_baseline;
};

// Rows are indexed by the frame_kind value, so their order must follow frame_kind's. A document
// frame has a 19-pixel title bar, a 1-pixel border and a 1-pixel shadow.
constexpr frame_style styles[] = {
    /* document      */ {19, 1, 1, true, 4, 11, 8, 4, 6, systemFont, 12, 14},
    /* modal         */ {0, 8, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
    /* plain         */ {0, 1, 0, false, 0, 0, 0, 0, 0, 0, 0, 0},
    /* shadowed      */ {0, 1, 2, false, 0, 0, 0, 0, 0, 0, 0, 0},
    /* movable modal */ {19, 1, 1, false, 0, 0, 0, 4, 6, systemFont, 12, 14},
    /* palette       */ {16, 1, 0, true, 3, 9, 6, 3, 5, geneva, 9, 11},
};

const frame_style& style_of(const WindowRecord& w) { return styles[int(frame_of(w))]; }

// From the frame's top to the content's top: a document with content top 60 has frame top 41, so
// the bar covers rows 41..59.
Rect title_bar(const WindowRecord& w) {
  Rect c = content_rect(w), f = frame_rect(w, c);
  return {f.top, f.left, c.top, f.right};
}

void fill(const Rect& r, const Pattern& pattern) { FillRect(&r, &pattern); }

void draw_stripes(const WindowRecord& w, const Rect& bar) {
  const frame_style& s = style_of(w);
  for (int i = 0; i < s.stripes; ++i) {
    // Every other row from stripes_top: for a document, rows 4, 6, 8, 10, 12 and 14 below the
    // bar's top, 2 pixels in from each side.
    int16_t row = int16_t(bar.top + s.stripes_top + 2 * i);
    fill({row, int16_t(bar.left + 2), int16_t(row + 1), int16_t(bar.right - 2)}, qd.black);
  }
}

// A box in the title bar with a blank pixel column on each side, so that it stands out of the stripes.
void draw_box(const Rect& box) {
  Rect blank = box;
  // Widened by one pixel left and right only; the frame keeps the box's own size.
  InsetRect(&blank, -1, 0);
  fill(blank, qd.white);
  FrameRect(&box);
}

// The title centred on a blank band across the stripes, cut to the room between the boxes.
void draw_title(const WindowRecord& w, const Rect& bar) {
  const frame_style& s = style_of(w);
  // The title is length-prefixed; with length 0 not even the blank band is drawn.
  int16_t byte_count = w.title[0];
  if (!byte_count) return;
  TextFont(s.title_font);
  TextSize(s.title_size);
  TextFace(normal);
  TextMode(srcOr);
  // Room kept clear on each side. For a document it is 8 + 11 + 8 = 27, so a 200-wide bar leaves
  // 146 pixels for the title.
  int16_t boxes = int16_t(s.boxes ? s.box_inset + s.box_size + 8 : 8);
  int16_t room = int16_t(bar.right - bar.left - 2 * boxes);
  int16_t width = TextWidth(w.title + 1, 0, byte_count);
  while (byte_count > 0 && width > room) width = TextWidth(w.title + 1, 0, --byte_count);
  int16_t left = int16_t((bar.left + bar.right - width) / 2);
  // The white band reaches 6 pixels past the text on each side and stays 1 pixel inside the bar's
  // top and bottom lines.
  fill({int16_t(bar.top + 1), int16_t(left - 6), int16_t(bar.bottom - 1), int16_t(left + width + 6)}, qd.white);
  MoveTo(left, int16_t(bar.top + s.title_baseline));
  DrawText(w.title + 1, 0, byte_count);
}

void draw_title_bar(const WindowRecord& w) {
  Rect bar = title_bar(w);
  // Insetting by 1 keeps the frame's lines; the line drawn next is at the content's top minus 1.
  Rect inside = {int16_t(bar.top + 1), int16_t(bar.left + 1), int16_t(bar.bottom - 1), int16_t(bar.right - 1)};
  fill(inside, qd.white);
  MoveTo(bar.left, int16_t(bar.bottom - 1));
  LineTo(int16_t(bar.right - 1), int16_t(bar.bottom - 1));
  if (w.hilited) draw_stripes(w, bar);
  draw_title(w, bar);
  // An inactive window shows its title but no stripes or boxes.
  if (!w.hilited) return;
  if (w.goAwayFlag && style_of(w).boxes) draw_box(go_away_box(w));
  if (w.spareFlag && style_of(w).boxes) {
    Rect box = zoom_box(w);
    draw_box(box);
    // The upper-left half plus one pixel: an 11-pixel box gets a 6-pixel inner square.
    Rect small = {box.top, box.left, int16_t(box.top + (box.bottom - box.top) / 2 + 1),
                  int16_t(box.left + (box.right - box.left) / 2 + 1)};
    FrameRect(&small);
  }
}
}  // namespace

frame_kind frame_of(const WindowRecord& w) {
  // The family is procID / 16, so paletteProc 48 and paletteZoomProc 56 are both family 3.
  if (w.procID / 16 == paletteProc / 16) return frame_kind::palette;
  // The & 7 drops the zoom bit: zoomDocProc 8 gives 0 and zoomNoGrow 12 gives 4, and both fall to
  // the document frame.
  switch (w.procID % 16 & 7) {
    case dBoxProc: return frame_kind::modal;
    case plainDBox: return frame_kind::plain;
    case altDBoxProc: return frame_kind::shadowed;
    case movableDBoxProc: return frame_kind::movable_modal;
    default: return frame_kind::document;
  }
}

bool is_floating(const WindowRecord& w) { return frame_of(w) == frame_kind::palette; }

bool is_dialog_frame(const WindowRecord& w) {
  frame_kind kind = frame_of(w);
  return kind != frame_kind::document && kind != frame_kind::palette;
}

bool has_size_box(const WindowRecord& w) {
  // Bit 4 of the variation removes the size box: documentProc 0 and zoomDocProc 8 have one,
  // noGrowDocProc 4 and zoomNoGrow 12 do not.
  return frame_of(w) == frame_kind::document && (w.procID % 16 & noGrowDocProc) == 0;
}

Rect content_rect(const WindowRecord& w) {
  Rect r = w.port.portRect;
  Point offset = port_global_offset(&w.port);
  OffsetRect(&r, offset.h, offset.v);
  return r;
}

Rect frame_rect(const WindowRecord& w, const Rect& c) {
  const frame_style& s = style_of(w);
  // Without a title bar, the top edge is as wide as the border: a modal frame sits 8 pixels out on
  // all four sides.
  int16_t top = s.title_bar ? s.title_bar : s.border;
  return {int16_t(c.top - top), int16_t(c.left - s.border), int16_t(c.bottom + s.border), int16_t(c.right + s.border)};
}

void calc_window_regions(WindowRecord& w) {
  Rect c = content_rect(w), f = frame_rect(w, c);
  RectRgn(w.contRgn, &c);
  RectRgn(w.strucRgn, &f);
  // The structure is the frame joined with a copy moved right and down by the shadow. If no region
  // can be made, the structure stays the frame alone.
  if (int16_t s = style_of(w).shadow) {
    RgnHandle shadow = NewRgn();
    if (!shadow) return;
    OffsetRect(&f, s, s);
    RectRgn(shadow, &f);
    UnionRgn(w.strucRgn, shadow, w.strucRgn);
    DisposeRgn(shadow);
  }
}

Rect go_away_box(const WindowRecord& w) {
  const frame_style& s = style_of(w);
  Rect bar = title_bar(w);
  // Example: document content left 100 gives frame left 99, so the close box spans columns
  // 107..117.
  int16_t top = int16_t(bar.top + s.box_top), left = int16_t(bar.left + s.box_inset);
  return {top, left, int16_t(top + s.box_size), int16_t(left + s.box_size)};
}

Rect zoom_box(const WindowRecord& w) {
  const frame_style& s = style_of(w);
  Rect bar = title_bar(w);
  int16_t top = int16_t(bar.top + s.box_top), right = int16_t(bar.right - s.box_inset);
  return {top, int16_t(right - s.box_size), int16_t(top + s.box_size), right};
}

Rect size_box(const WindowRecord& w) {
  Rect c = content_rect(w);
  // A 15-pixel square in the content's corner, matching the 15-pixel lines in draw_grow_outline.
  return {int16_t(c.bottom - 15), int16_t(c.right - 15), c.bottom, c.right};
}

int16_t frame_hit(const WindowRecord& w, Point where) {
  Rect c = content_rect(w);
  if (PtInRect(where, &c)) {
    // The size box counts only in a highlighted window.
    if (w.hilited && has_size_box(w)) {
      Rect grow = size_box(w);
      if (PtInRect(where, &grow)) return inGrow;
    }
    return inContent;
  }
  const frame_style& s = style_of(w);
  // A frame with no title bar hits as content everywhere outside the content rectangle too.
  if (!s.title_bar) return inContent;
  if (w.hilited && s.boxes) {
    Rect box = go_away_box(w);
    if (w.goAwayFlag && PtInRect(where, &box)) return inGoAway;
    box = zoom_box(w);
    if (w.spareFlag && PtInRect(where, &box)) {
      // dataHandle must hold WStateData for zoomable windows. Content equal to the standard state
      // means the window is zoomed out, so the box zooms back in.
      const WStateData& states = **reinterpret_cast<WStateData**>(w.dataHandle);
      return c == states.stdState ? inZoomIn : inZoomOut;
    }
  }
  return inDrag;
}

void draw_frame(const WindowRecord& w) {
  const frame_style& s = style_of(w);
  Rect c = content_rect(w), f = frame_rect(w, c);
  PenNormal();
  FrameRect(&f);
  if (s.shadow) {
    // Two black bars offset by the shadow width, which leaves the top-right and bottom-left
    // corners blank.
    fill({int16_t(f.top + s.shadow), f.right, int16_t(f.bottom + s.shadow), int16_t(f.right + s.shadow)}, qd.black);
    fill({f.bottom, int16_t(f.left + s.shadow), int16_t(f.bottom + s.shadow), f.right}, qd.black);
  }
  // The ring between frame and content is erased. The 2-pixel line then sits 3 pixels inside the
  // outer frame, at 5 and 4 pixels outside the content.
  if (frame_of(w) == frame_kind::modal) {
    Rect inside = f;
    InsetRect(&inside, 1, 1);
    RgnHandle ring = NewRgn(), hole = NewRgn();
    if (ring && hole) {
      RectRgn(ring, &inside);
      RectRgn(hole, &c);
      DiffRgn(ring, hole, ring);
      EraseRgn(ring);
    }
    // Both are disposed even when only one was made.
    DisposeRgn(ring);
    DisposeRgn(hole);
    InsetRect(&inside, 2, 2);
    PenSize(2, 2);
    FrameRect(&inside);
    PenNormal();
  }
  if (s.title_bar) draw_title_bar(w);
}

void draw_box_pressed(const WindowRecord& w, int16_t part, bool pressed) {
  Rect box = part == inGoAway ? go_away_box(w) : zoom_box(w);
  Rect inside = box;
  InsetRect(&inside, 1, 1);
  PenNormal();
  // Pressed fills the box's inside black. Released restores white and, for the zoom box, its inner
  // square.
  if (pressed) {
    fill(inside, qd.black);
    return;
  }
  fill(inside, qd.white);
  if (part != inGoAway) {
    Rect small = {box.top, box.left, int16_t(box.top + (box.bottom - box.top) / 2 + 1),
                  int16_t(box.left + (box.right - box.left) / 2 + 1)};
    FrameRect(&small);
  }
}

void draw_grow_outline(const WindowRecord& w, const Rect& c) {
  Rect f = frame_rect(w, c);
  FrameRect(&f);
  // This holds only for frames with a title bar; with a 1-pixel top border, c.top - 1 equals f.top
  // and the frame already draws that line.
  if (c.top - 1 > f.top) {
    MoveTo(f.left, int16_t(c.top - 1));
    LineTo(int16_t(f.right - 1), int16_t(c.top - 1));
  }
  // Where the scroll bars of a document lie.
  MoveTo(int16_t(c.right - 15), c.top);
  LineTo(int16_t(c.right - 15), int16_t(c.bottom - 1));
  MoveTo(c.left, int16_t(c.bottom - 15));
  LineTo(int16_t(c.right - 1), int16_t(c.bottom - 15));
}
