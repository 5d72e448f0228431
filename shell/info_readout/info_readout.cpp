/*
 * Builds and shows the document information read-out. draw_info_readout takes the current
 * document's width, height and resolution and turns each into a length-prefixed text with
 * format_readout_length or format_readout_resolution. Both name their units from string list 6
 * through unit_name and finish through finish_text. draw_info_readout then places a window with
 * place_info_readout, draws three labelled rows and removes the window when the mouse button comes
 * up. install_info_readout makes draw_info_readout the document windows' read-out hook.
 */
#include "shell/info_readout/info_readout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/windows/document_window_neighbours.h"
#include "shell/ui_font.h"
#include "shell/units.h"
#include "toolbox/events/events.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/windows.h"

namespace {
// Labels start 10 pixels from the left, and values start 20 pixels right of the widest label, so
// the value column clears whatever the label strings hold.
constexpr int16_t label_left = 10;
constexpr int16_t text_gap = 20;
constexpr int16_t row_baselines[3] = {16, 36, 56};

// A formatted number text, its leading blanks removed and the user's separator put in, as a
// length-prefixed string.
void finish_text(char* text, Str255 out) {
  // The numbers are printed with field widths ("%6.2f", "%5.1f"), so short values carry leading
  // blanks; these are removed before the separator is localised. Text over 255 characters is cut
  // to fit the length byte.
  char* start = trim_leading_blanks(text);
  use_locale_decimal(start);
  const size_t length = std::min<size_t>(std::strlen(start), 255);
  out[0] = uint8_t(length);
  std::memcpy(out + 1, start, length);
}

// A name of string list 6 as a zero-terminated text.
void unit_name(int16_t item, char* name) {
  Str255 text;
  GetIndString(text, unit_names_list, item);
  // The name buffer must hold 256 bytes: up to 255 characters and the terminator.
  std::memcpy(name, text + 1, text[0]);
  name[text[0]] = 0;
}

int16_t height_of(const Rect& r) { return int16_t(r.bottom - r.top); }
int16_t width_of(const Rect& r) { return int16_t(r.right - r.left); }
}  // namespace

void format_readout_length(int16_t pixels, int16_t unit, double resolution, Str255 text) {
  char name[256], pixel_name[256], formatted[600];
  unit_name(unit, name);
  // In pixels the count is shown alone; any other unit shows the converted value with the pixel
  // count in brackets, named by item unit_pixels.
  if (unit == unit_pixels) {
    std::snprintf(formatted, sizeof formatted, "%d %s", pixels, name);
  } else {
    unit_name(unit_pixels, pixel_name);
    std::snprintf(formatted, sizeof formatted, "%6.2f %s (%d %s)", pixels_to_units(pixels, unit, resolution, pixels),
                  name, pixels, pixel_name);
  }
  finish_text(formatted, text);
}

void format_readout_resolution(double resolution, int16_t unit, Str255 text) {
  const bool per_inch = unit == resolution_per_inch;
  char name[256], formatted[300];
  // Any unit but per inch is shown per centimetre, and named so.
  unit_name(int16_t(resolution_unit_names + (per_inch ? 1 : 2)), name);
  std::snprintf(formatted, sizeof formatted, "%5.1f %s", per_inch ? resolution : per_inch_to_per_cm(float(resolution)),
                name);
  finish_text(formatted, text);
}

Rect place_info_readout(const Rect& content) {
  Rect r = {int16_t(content.bottom - info_readout_height), content.left, content.bottom,
            int16_t(content.left + info_readout_width)};
  RgnHandle wanted = NewRgn(), on_desk = NewRgn();
  RectRgn(wanted, &r);
  SectRgn(wanted, GetGrayRgn(), on_desk);
  bool moved = false;
  // The rectangle sticks off the desktop, and on_desk becomes the part lying off it. A bounding
  // box touching the top but not the bottom moves the read-out down by the box's height; touching
  // only the bottom moves it up. For example, with the content bottom at 500 and the desktop
  // bottom at 480, r runs 435 to 500. The off part 480 to 500 touches only the bottom, so dv is
  // -20 and r becomes 415 to 480. Left and right work the same way.
  if (!EqualRgn(wanted, on_desk)) {
    DiffRgn(wanted, on_desk, on_desk);
    const Rect off = (**on_desk).rgnBBox;
    int16_t dv = 0, dh = 0;
    if (off.top == r.top && off.bottom != r.bottom) dv = height_of(off);
    else if (off.bottom == r.bottom && off.top != r.top) dv = int16_t(-height_of(off));
    if (off.left == r.left && off.right != r.right) dh = width_of(off);
    else if (off.right == r.right && off.left != r.left) dh = int16_t(-width_of(off));
    OffsetRect(&r, dh, dv);
    moved = dv != 0 || dh != 0;
  }
  DisposeRgn(wanted);
  DisposeRgn(on_desk);
  // When nothing moved, it is still pushed below the menu bar and left of the desktop's right
  // edge. Nothing moves when the read-out lay wholly on the desktop, or when the off part spanned
  // its full height and width so that no side could be picked.
  if (!moved) {
    const Rect desk = (**GetGrayRgn()).rgnBBox;
    const int16_t top_limit = int16_t(desk.top + GetMBarHeight());
    if (r.top < top_limit) OffsetRect(&r, 0, int16_t(top_limit - r.top));
    if (r.right > desk.right) OffsetRect(&r, int16_t(desk.right - r.right), 0);
  }
  return r;
}

void draw_info_readout() {
  image_record* image = current_document;
  // Without a current document that has a window there is nothing to read out.
  if (!image || !image->window) return;
  auto* document_window = static_cast<WindowPtr>(image->window);
  SetPort(document_window);
  use_ui_font();
  Str255 labels[3], texts[3];
  int16_t widest = 0;
  for (int16_t i = 0; i < 3; ++i) {
    GetIndString(labels[i], unit_names_list, int16_t(width_label + i));
    widest = std::max(widest, StringWidth(labels[i]));
  }
  format_readout_length(image->width, image->width_unit, image->resolution, texts[0]);
  format_readout_length(image->height, image->height_unit, image->resolution, texts[1]);
  format_readout_resolution(image->resolution, image->resolution_display_unit, texts[2]);

  // The content region's box is in global coordinates, as a new window's bounds need.
  const Rect content = (**reinterpret_cast<WindowPeek>(document_window)->contRgn).rgnBBox;
  const Rect bounds = place_info_readout(content);
  const unsigned char no_title[1] = {0};
  // A bordered window with no title and no close box, visible at once and in front of all others.
  WindowPtr readout = NewWindow(nullptr, &bounds, no_title, true, altDBoxProc, in_front_of_all, false, 0);
  if (readout) {
    SetPort(readout);
    use_ui_font();
    MoveTo(0, 0);
    LineTo(info_readout_width, 0);
    for (int16_t i = 0; i < 3; ++i) {
      MoveTo(label_left, row_baselines[i]);
      DrawString(labels[i]);
      MoveTo(int16_t(widest + text_gap), row_baselines[i]);
      DrawString(texts[i]);
    }
    // The read-out stays up only while the button is held. This loop waits for the release without
    // handling events; then the window goes away and the document window's port is restored.
    while (StillDown()) {
    }
    DisposeWindow(readout);
  }
  SetPort(document_window);
}

// Only sets the hook; nothing is drawn until a document window calls it.
void install_info_readout() { document_hooks.draw_info_readout = draw_info_readout; }
