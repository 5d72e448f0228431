/*
 * Fills a port's shapes with a pattern in a pattern transfer mode. A shape is cut to the clip and
 * visible regions, moved into the pixel coordinates of the port's map and cut to the map's extent.
 * fill then takes a routine chosen by depth and by the low two bits of the mode, and inverts the
 * pattern for the notPat modes. Pixel values for the port's colours come from surface.cpp, and
 * screen damage is reported when the map is the screen. The public entries turn source modes and
 * unknown modes into pattern modes before calling fill.
 */
#include "toolbox/quickdraw/transfer.h"

#include <algorithm>

#include "toolbox/quickdraw/pixmaps.h"
#include "toolbox/quickdraw/regions.h"
#include "toolbox/quickdraw/scan.h"
#include "toolbox/quickdraw/surface.h"
#include "toolbox/screen.h"

namespace {
// The pattern modes on pixel values: bit is the pattern's bit for the pixel (0 or 1), fg and bk
// the pixel values of the port's colours, invert the value that XOR inverts a pixel with.
struct pattern_inks {
  uint32_t fg, bk, invert;
};
struct op_copy {
  static uint32_t apply(uint32_t, uint32_t bit, const pattern_inks& k) { return bit ? k.fg : k.bk; }
};
struct op_or {
  static uint32_t apply(uint32_t d, uint32_t bit, const pattern_inks& k) { return bit ? k.fg : d; }
};
struct op_xor {
  // 0u - bit is all ones for bit 1 and zero for bit 0, so only pixels under the pattern's ones are
  // inverted, with no branch.
  static uint32_t apply(uint32_t d, uint32_t bit, const pattern_inks& k) { return d ^ (k.invert & (0u - bit)); }
};
struct op_bic {
  static uint32_t apply(uint32_t d, uint32_t bit, const pattern_inks& k) { return bit ? k.bk : d; }
};

// The pattern is aligned with the pixels of the map (x and y from its first pixel).
template <class Format, class Op>
void fill_boxes(const surface& s, const pixman_box32_t* boxes, int count, const Pattern& pattern,
                const pattern_inks& inks) {
  for (int i = 0; i < count; ++i) {
    for (int y = boxes[i].y1; y < boxes[i].y2; ++y) {
      uint8_t* row = surface_row(s, y);
      // Rows repeat every 8 pixels of y, and the leftmost pixel is the byte's high bit: x = 10
      // reads bit 7 - 2 = 5.
      uint32_t bits = pattern.pat[y & 7];
      for (int x = boxes[i].x1; x < boxes[i].x2; ++x)
        Format::set(row, x, Op::apply(Format::get(row, x), (bits >> (7 - (x & 7))) & 1, inks));
    }
  }
}

using fill_proc = void (*)(const surface&, const pixman_box32_t*, int, const Pattern&, const pattern_inks&);

// The table is indexed by mode & 3 in the order copy, or, xor, bic.
template <class Format>
constexpr fill_proc fills_of[4] = {fill_boxes<Format, op_copy>, fill_boxes<Format, op_or>,
                                   fill_boxes<Format, op_xor>, fill_boxes<Format, op_bic>};

fill_proc fill_for(int depth, int mode) {
  // Only the operation is taken from the mode; fill handles the notPat forms by inverting the
  // pattern.
  int op = mode & 3;
  switch (depth) {
    case 32: return fills_of<format32>[op];
    case 8: return fills_of<format8>[op];
    default: return fills_of<format1>[op];
  }
}

void fill(GrafPtr port, const pixman_region32_t* shape, Pattern pattern, int16_t mode) {
  surface s;
  if (!surface_of_port(port, &s)) return;
  qd_region pixels;
  port_shape_in_pixels(s, port, shape, &pixels);
  int count = 0;
  const pixman_box32_t* boxes = pixman_region32_rectangles(&pixels, &count);
  if (count == 0) return;
  // The pattern is a copy taken by value, so inverting it leaves the caller's untouched.
  if (mode >= notPatCopy && mode <= notPatBic)
    for (uint8_t& row : pattern.pat) row = uint8_t(~row);
  pattern_inks inks = {surface_pixel_for(s, rgb_to_packed(port->rgbFgColor)),
                       surface_pixel_for(s, rgb_to_packed(port->rgbBkColor)), surface_invert_mask(s)};
  fill_for(s.depth, mode)(s, boxes, count, pattern, inks);
  if (s.on_screen) {
    const pixman_box32_t* e = pixman_region32_extents(&pixels);
    screen_damage({int16_t(e->y1), int16_t(e->x1), int16_t(e->y2), int16_t(e->x2)});
  }
}
}  // namespace

void port_clip_shape(GrafPtr port, const pixman_region32_t* shape, pixman_region32_t* out) {
  // If a region is missing, the result is empty and nothing is drawn.
  if (!port->clipRgn || !port->visRgn) {  // a port whose opening ran out of memory
    pixman_region32_clear(out);
    return;
  }
  pixman_region32_intersect(out, const_cast<pixman_region32_t*>(shape), rgn_shape(port->clipRgn));
  pixman_region32_intersect(out, out, rgn_shape(port->visRgn));
}

void port_shape_in_pixels(const surface& s, GrafPtr port, const pixman_region32_t* shape, pixman_region32_t* out) {
  port_clip_shape(port, shape, out);
  // Subtracting the map's top-left turns local coordinates into pixel coordinates: with
  // bounds.left = -10, local x 0 becomes pixel 10.
  pixman_region32_translate(out, -s.bounds.left, -s.bounds.top);
  // Cutting to the map's extent keeps every box inside the pixels the fill routines write.
  pixman_region32_intersect_rect(out, out, 0, 0, s.bounds.right - s.bounds.left, s.bounds.bottom - s.bounds.top);
}

void port_fill_shape(GrafPtr port, const pixman_region32_t* shape, const Pattern& pattern, int16_t mode) {
  // Source modes are shifted by patCopy to reach the pattern modes.
  if (mode >= srcCopy && mode <= notSrcBic) mode = int16_t(mode + patCopy);  // as the pattern modes
  // Anything still outside the pattern modes draws as patCopy.
  if (mode < patCopy || mode > notPatBic) mode = patCopy;
  fill(port, shape, pattern, mode);
}

void port_invert_shape(GrafPtr port, const pixman_region32_t* shape) {
  // An all-ones pattern in patXor XORs every pixel of the shape with the depth's invert mask.
  fill(port, shape, Pattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, patXor);
}
