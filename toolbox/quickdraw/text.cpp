/*
 * Draws and measures text for the current port. StdText records the text into any open picture,
 * has the font code render it into a coverage mask, and, when the pen is visible, clips the mask's
 * box to the port and composites it with a routine chosen by the surface's depth; the pen then
 * advances by the rendered width. DrawText and TextWidth reach StdText and StdTxMeas only through
 * the port's bottleneck procedures, so a port's own procedures can stand in for them. The setters
 * only store fields of the current port, which rendering and measuring read later.
 */
#include "toolbox/quickdraw/text.h"

#include <algorithm>

#include "toolbox/quickdraw/pictures/pictures.h"
#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/quickdraw/ports.h"
#include "toolbox/quickdraw/scan.h"
#include "toolbox/quickdraw/surface.h"
#include "toolbox/quickdraw/transfer.h"
#include "toolbox/screen.h"

namespace {
// The order is used directly: draw_mask picks an operation by mode & 3.
enum text_op { op_copy, op_or, op_xor, op_bic };

// The pixel values the text is drawn with, and the value that XOR inverts a pixel with.
struct text_inks {
  uint32_t fg, bk, invert;
};

// Mixes packed colours: weight 255 takes b wholly, 0 keeps a.
uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
  if (weight == 255) return b;
  uint32_t keep = 255 - weight, mixed = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Adding 127 rounds to the nearest value: a = 0, b = 255 at weight 128 gives (32640 + 127) /
    // 255 = 128.
    uint32_t channel = (((a >> shift) & 0xFF) * keep + ((b >> shift) & 0xFF) * weight + 127) / 255;
    mixed |= channel << shift;
  }
  return mixed;
}

// Draws the coverage into the boxes (the surface's pixel coordinates; the mask's first pixel at
// mask_x, mask_y). Direct pixels take partial coverage as a mix; indexed ones take a pixel where
// the coverage is at least half.
template <class Format, bool direct>
void composite(const surface& s, const text_mask& mask, int mask_x, int mask_y, const pixman_box32_t* boxes,
               int count, text_op op, bool inverse, const text_inks& k) {
  for (int b = 0; b < count; ++b)
    for (int y = boxes[b].y1; y < boxes[b].y2; ++y) {
      uint8_t* row = surface_row(s, y);
      // Biasing the start by -mask_x lets coverage[x] be indexed with surface x; the mask's row is
      // y - mask_y.
      const uint8_t* coverage = mask.alpha.data() + size_t(y - mask_y) * size_t(mask.width) - mask_x;
      for (int x = boxes[b].x1; x < boxes[b].x2; ++x) {
        uint32_t a = inverse ? 255u - coverage[x] : coverage[x];
        // Indexed pixels cannot blend, so coverage becomes all or nothing at the halfway mark.
        if (!direct) a = a >= 128 ? 255 : 0;
        // Uncovered pixels keep their value, except in copy mode, which paints the background
        // there.
        if (a == 0 && op != op_copy) continue;
        uint32_t d = Format::get(row, x), v = d;
        switch (op) {
          case op_copy: v = direct ? mix(k.bk, k.fg, a) : a ? k.fg : k.bk; break;
          case op_or: v = direct ? mix(d, k.fg, a) : k.fg; break;
          // XOR blends toward the inverted pixel, so full coverage inverts and partial coverage
          // inverts partly.
          case op_xor: v = direct ? mix(d, d ^ k.invert, a) : d ^ k.invert; break;
          case op_bic: v = direct ? mix(d, k.bk, a) : k.bk; break;
        }
        Format::set(row, x, v);
      }
    }
}

using composite_proc = void (*)(const surface&, const text_mask&, int, int, const pixman_box32_t*, int, text_op,
                                bool, const text_inks&);
// surface_of_port only yields depths 1, 8 and 32, so the default case is the 1-bit format.
composite_proc composite_for(int depth) {
  switch (depth) {
    case 32: return composite<format32, true>;
    case 8: return composite<format8, false>;
    default: return composite<format1, false>;
  }
}

// Draws a rendered run with its origin at the pen.
void draw_mask(GrafPtr port, const text_mask& mask) {
  surface s;
  if (mask.width <= 0 || mask.height <= 0 || !surface_of_port(port, &s)) return;
  // The mask's left and top are offsets from the pen, so the box starts where the rendered run
  // does.
  int left = port->pnLoc.h + mask.left, top = port->pnLoc.v + mask.top;
  qd_region box;
  pixman_region32_init_rect(&box, left, top, unsigned(mask.width), unsigned(mask.height));
  qd_region pixels;
  // The box is cut to the clip and visible regions and to the map, and is given in pixel
  // coordinates.
  port_shape_in_pixels(s, port, &box, &pixels);
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&pixels, &count);
  if (count == 0) return;
  int16_t mode = port->txMode;
  bool source_mode = mode >= srcCopy && mode <= notSrcBic;
  // mode & 3 picks copy, or, xor or bic from the source mode; any other mode draws as or.
  text_op op = source_mode ? text_op(mode & 3) : op_or;
  // The notSrc half of the range inverts the coverage, so the gaps of the text box are drawn
  // instead of the ink.
  bool inverse = source_mode && mode >= notSrcCopy;
  text_inks inks = {surface_pixel_for(s, rgb_to_packed(port->rgbFgColor)),
                    surface_pixel_for(s, rgb_to_packed(port->rgbBkColor)), surface_invert_mask(s)};
  // The mask's origin is converted from local to pixel coordinates so that it matches the boxes.
  composite_for(s.depth)(s, mask, left - s.bounds.left, top - s.bounds.top, boxes, count, op, inverse, inks);
  if (s.on_screen) {
    const pixman_box32_t* e = pixman_region32_extents(&pixels);
    // Only the bounding box of the drawn pixels is reported as screen damage, in top, left,
    // bottom, right order.
    screen_damage({int16_t(e->y1), int16_t(e->x1), int16_t(e->y2), int16_t(e->x2)});
  }
}

// The spec at a scale of numer / denom (vertically; text keeps its proportions).
text_spec scaled_spec(GrafPtr port, Point numer, Point denom) {
  text_spec spec = port_text_spec(port);
  // Text is scaled only when both terms are positive and differ. For example, size 12 at 2/1
  // becomes 24, and size 0 counts as 12 before scaling; results are kept within 1 to 255.
  if (numer.v == denom.v || denom.v <= 0 || numer.v <= 0) return spec;
  int size = spec.size > 0 ? spec.size : 12;
  spec.size = int16_t(std::clamp(size * numer.v / denom.v, 1, 255));
  return spec;
}

const unsigned char* bytes_of(const void* text_buf, int16_t first_byte) {
  return static_cast<const unsigned char*>(text_buf) + first_byte;
}
}  // namespace

text_spec port_text_spec(GrafPtr port) {
  // Without a port, the system font at size 0 in plain style is used.
  if (!port) return {systemFont, 0, normal};
  return {port->txFont, port->txSize, port->txFace};
}

void TextFont(int16_t font) {
  if (qd.thePort) qd.thePort->txFont = font;
}
void TextFace(Style face) {
  if (qd.thePort) qd.thePort->txFace = face;
}
void TextMode(int16_t mode) {
  if (qd.thePort) qd.thePort->txMode = mode;
}
void TextSize(int16_t size) {
  if (qd.thePort) qd.thePort->txSize = size;
}

void StdText(int16_t byte_count, const void* text, Point numer, Point denom) {
  GrafPtr port = qd.thePort;
  if (!port || byte_count <= 0 || !text) return;
  // The text is recorded before anything else, so a picture gets it even when the pen is hidden.
  picture_record_text(byte_count, text);
  text_mask mask;
  font_render_text(scaled_spec(port, numer, denom), static_cast<const unsigned char*>(text), byte_count, &mask);
  // A negative pnVis hides the pen: nothing is drawn, but the pen still advances.
  if (port->pnVis >= 0) draw_mask(port, mask);
  port->pnLoc.h = int16_t(std::clamp(port->pnLoc.h + mask.advance, -32768, 32767));
}

int16_t StdTxMeas(int16_t byte_count, const void* text, Point* numer, Point* denom, void* info) {
  text_spec spec = scaled_spec(qd.thePort, *numer, *denom);
  *denom = *numer;
  if (info) font_info(spec, static_cast<FontInfo*>(info));
  if (byte_count <= 0 || !text) return 0;
  return font_text_width(spec, text, 0, byte_count);
}

void DrawText(const void* text_buf, int16_t first_byte, int16_t byte_count) {
  if (!qd.thePort || byte_count <= 0) return;
  // Text is drawn through the port's text bottleneck at a scale of 1:1.
  port_procs(qd.thePort).textProc(byte_count, bytes_of(text_buf, first_byte), Point{1, 1}, Point{1, 1});
}

void DrawChar(int16_t ch) {
  unsigned char byte = uint8_t(ch);
  DrawText(&byte, 0, 1);
}

// The first byte of the Pascal string is its length.
void DrawString(ConstStr255Param s) { DrawText(s + 1, 0, s[0]); }

int16_t TextWidth(const void* text_buf, int16_t first_byte, int16_t byte_count) {
  if (byte_count <= 0) return 0;
  Point numer = {1, 1}, denom = {1, 1};
  FontInfo info;
  int width = port_procs(qd.thePort).txMeasProc(byte_count, bytes_of(text_buf, first_byte), &numer, &denom, &info);
  // If the bottleneck leaves numer and denom different, the width is scaled here: 100 at 3/2 gives
  // 150.
  if (denom.h != 0 && numer.h != denom.h) width = width * numer.h / denom.h;
  return int16_t(std::clamp(width, -32768, 32767));
}

int16_t CharWidth(int16_t ch) {
  unsigned char byte = uint8_t(ch);
  return TextWidth(&byte, 0, 1);
}

int16_t StringWidth(ConstStr255Param s) { return TextWidth(s + 1, 0, s[0]); }

void GetFontInfo(FontInfo* info) { font_info(port_text_spec(qd.thePort), info); }
