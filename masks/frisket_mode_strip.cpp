/*
 * Shows a borderless strip of three picture cells over the bottom-left corner of the current
 * document window's port, tracks the pointer while the button stays down, and gives the cell under
 * it at release to the paint or view mode setter. place_mode_strip works out the strip's global
 * rectangle and moves it back when it lies partly off screen. draw_mode_strip lays out the
 * pictures and grey gutters. highlight_mode_cell moves a 2-pixel frame whenever the cell under the
 * pointer changes. The document window's port is restored before the mode is applied.
 */
#include "masks/frisket_mode_strip.h"

#include <algorithm>

#include "imagestore/image/image_record.h"
#include "masks/frisket_modes.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"
#include "toolbox/quickdraw/geometry.h"
#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/shapes.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {

constexpr RGBColor band_grey = {0x9000, 0x9000, 0x9000};
constexpr RGBColor black = {0, 0, 0};
constexpr int16_t borderless_popup_window = 3;

void fill_grey(const Rect& r) {
  RGBForeColor(&band_grey);
  PaintRect(&r);
  RGBForeColor(&black);
}

// The 2-pixel frame around cell i: black when highlighted, the band grey otherwise.
void highlight_mode_cell(const Rect& port, int16_t i, bool on) {
  // The frame is 54 pixels wide while cells are 52 apart, so it covers the 2-pixel gutters on both
  // sides of cell i; switching it off repaints those gutters in the band grey.
  Rect frame = {port.top, int16_t(port.left + mode_strip_cell * i), port.bottom,
                int16_t(port.left + mode_strip_cell * i + 54)};
  RGBForeColor(on ? &black : &band_grey);
  PenSize(2, 2);
  FrameRect(&frame);
  PenNormal();
  RGBForeColor(&black);
}

void draw_mode_strip(const Rect& port, int16_t first_picture) {
  for (int16_t i = 0; i < 3; i++) {
    // Each picture sits inside its 52-pixel cell, 2 pixels in from the top, bottom and left
    // gutter. Three cells plus the closing 2-pixel gutter give the 158-pixel strip width.
    const Rect cell = {int16_t(port.top + 2), int16_t(port.left + mode_strip_cell * i + 2), int16_t(port.bottom - 2),
                       int16_t(port.left + mode_strip_cell * i + mode_strip_cell)};
    // Picture ids run from first_picture to first_picture + 2, so 7..9 for the paint modes and
    // 12..14 for the view modes. A missing resource leaves its cell undrawn.
    if (Handle picture = GetResource(four_cc("PICT"), int16_t(first_picture + i))) {
      HLock(picture);
      DrawPicture(reinterpret_cast<PicHandle>(picture), &cell);
      HUnlock(picture);
    }
  }
  fill_grey({port.top, port.left, int16_t(port.top + 2), port.right});
  fill_grey({int16_t(port.bottom - 2), port.left, port.bottom, port.right});
  // Vertical gutters at offsets 0, 52, 104 and 156; the last one closes the 158-pixel strip.
  for (int16_t j = 0; j <= 3; j++)
    fill_grey({int16_t(port.top + 2), int16_t(port.left + mode_strip_cell * j), int16_t(port.bottom - 2),
               int16_t(port.left + mode_strip_cell * j + 2)});
}

}  // namespace

// For example h = 52 gives 51 / 52 = 0 and h = 53 gives cell 1. A pointer left of the strip or
// past its right end is clamped to cell 0 or cell 2.
int16_t mode_strip_cell_at(int16_t h) { return int16_t(std::clamp((h - 1) / mode_strip_cell, 0, 2)); }

Rect place_mode_strip(const Rect& port, const Rect& screen, int16_t menu_bar_height) {
  Rect r = {int16_t(port.bottom - mode_strip_height), port.left, port.bottom, int16_t(port.left + mode_strip_width)};
  const int16_t height = mode_strip_height, width = mode_strip_width;
  Rect on = {0, 0, 0, 0};
  const bool meets = SectRect(&r, &screen, &on);
  // A strip lying wholly on the screen keeps its place.
  if (meets && EqualRect(&on, &r)) return r;
  if (meets && on.left == r.left && on.right == r.right) {  // off along its whole top or bottom
    // Example: a 54-pixel strip with 20 rows on screen moves by 34 rows. It moves down when it
    // sticks out above the screen and up when it sticks out below.
    const int16_t off = int16_t(height - (on.bottom - on.top));
    OffsetRect(&r, 0, r.top < screen.top ? off : int16_t(-off));
  } else if (meets && on.top == r.top && on.bottom == r.bottom) {  // along its whole left or right
    const int16_t off = int16_t(width - (on.right - on.left));
    OffsetRect(&r, r.left < screen.left ? off : int16_t(-off), 0);
  } else {
    // Cut on a corner, or not on the screen at all: the strip is pushed below the menu bar and
    // left of the screen's right edge.
    const int16_t top_limit = int16_t(screen.top + menu_bar_height);
    if (r.top < top_limit) OffsetRect(&r, 0, int16_t(top_limit - r.top));
    if (r.right > screen.right) OffsetRect(&r, int16_t(screen.right - r.right), 0);
  }
  return r;
}

void frisket_mode_popup(int16_t which) {
  image_record* d = current_document;
  if (!d || !d->window) return;
  WindowPtr window = static_cast<WindowPtr>(d->window);
  SetPort(window);
  Rect port = window->portRect;
  // The port's corners are converted to global coordinates one at a time, because the strip window
  // is placed in screen space.
  Point top_left = {port.top, port.left}, bottom_right = {port.bottom, port.right};
  LocalToGlobal(&top_left);
  LocalToGlobal(&bottom_right);
  const Rect global = {top_left.v, top_left.h, bottom_right.v, bottom_right.h};
  const Rect place = place_mode_strip(global, qd.screenBits.bounds, GetMBarHeight());
  static const unsigned char no_title[] = {0};
  // WindowPtr(-1) puts the strip in front of every window. It is visible at once and has no close
  // box.
  WindowPtr strip = NewWindow(nullptr, &place, no_title, true, borderless_popup_window, WindowPtr(-1), false, 0);
  if (!strip) return;
  SetPort(strip);
  const Rect strip_port = strip->portRect;
  draw_mode_strip(strip_port, which == 0 ? paint_mode_pictures : view_mode_pictures);
  int16_t cell = 0;
  highlight_mode_cell(strip_port, cell, true);
  // Only the horizontal position counts, so a pointer above, below or beside the strip still
  // selects a clamped cell. The loop polls until the button is released.
  while (StillDown()) {
    Point mouse;
    GetMouse(&mouse);
    const int16_t now = mode_strip_cell_at(int16_t(mouse.h - strip_port.left));
    if (now == cell) continue;
    highlight_mode_cell(strip_port, cell, false);
    cell = now;
    highlight_mode_cell(strip_port, cell, true);
  }
  DisposeWindow(strip);
  // The document port is current again before the setter runs, so any drawing the mode change does
  // goes to the document window.
  SetPort(window);
  // The highlight starts on cell 0, so releasing without moving the pointer chooses mode 0.
  if (which == 0)
    set_frisket_paint_mode(cell);
  else
    set_frisket_view_mode(cell);
}
