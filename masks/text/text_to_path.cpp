/*
 * Turns one character into path shapes through one of two sources, chosen by use_atm_font or
 * use_truetype_font. One is the type manager, which calls back with moves, lines and cubic curves;
 * the other is a TrueType glyph's native outline, whose quadratic splines become cubics. Both map
 * points by the matrix in route, where set_glyph_transform scales by the size, flips y and
 * translates. Both build each contour with the glyph_paths builder and nest it among the
 * character's contours. route is state shared across calls, and outline_char_to_path is the entry
 * point that disposes of any contour left pending.
 */
#include "masks/text/text_to_path.h"

#include <cstring>

#include "imagestore/image/image_record.h"
#include "masks/text/glyph_paths.h"
#include "platform/fonts/glyph_outlines.h"
#include "platform/fonts/outline_fonts.h"
#include "shell/messages.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/quickdraw.h"

namespace {

constexpr int16_t message_no_memory = 11;
constexpr int16_t truetype_outline_size = 31;

struct {
  bool truetype = true;
  int16_t atm_font = 0, atm_face = 0, atm_size = 100;
  int16_t truetype_font = 0;
  // The default matrix is a scale of 1.0 with y flipped, since m22 is -1.0 in 16.16.
  Fixed m11 = 65536, m21 = 0, m12 = 0, m22 = -65536, tx = 0, ty = 0;
  Fixed size = 65536;
  bool started = false;
  ring_node* character_start = nullptr;
} route;

// x' = m11 x + m12 y + tx and y' = m21 x + m22 y + ty; after set_glyph_transform(100, 200, 12),
// the point (1, 2) goes to (112, 176).
frisket_point transform(frisket_point p) {
  return {Fixed(FixMul(route.m11, p.x) + FixMul(route.m12, p.y) + route.tx),
          Fixed(FixMul(route.m21, p.x) + FixMul(route.m22, p.y) + route.ty)};
}

frisket_point map_vector(Fixed x, Fixed y) {
  // The same map without the translation, used for advances.
  return {Fixed(FixMul(route.m11, x) + FixMul(route.m12, y)), Fixed(FixMul(route.m21, x) + FixMul(route.m22, y))};
}

// A finished contour joins the character; a contour that cannot be finished is reported and
// the others stay.
bool finish_contour(ring_node* ring) {
  shape_item* contour = closepath();
  if (contour == nullptr) {
    // Any null from closepath is reported as message 11; the character's earlier contours stay in
    // the ring.
    report_error(message_no_memory);
    return false;
  }
  append_and_nest(ring, route.character_start, contour);
  return true;
}

// --- The type manager's callbacks: points come multiplied by the matrix, less the translation.

frisket_point translated(const atm_fixed_point* p) { return {Fixed(p->x + route.tx), Fixed(p->y + route.ty)}; }

void start_path_when_needed() {
  // The type manager gives no start call, so the first drawing call after a close starts the path.
  if (route.started) return;
  new_path_shape();
  route.started = true;
}

int16_t atm_moveto(const atm_fixed_point* p, void*) {
  start_path_when_needed();
  add_moveto(translated(p));
  return 1;
}

int16_t atm_lineto(const atm_fixed_point* p, void*) {
  start_path_when_needed();
  add_lineto(translated(p));
  return 1;
}

int16_t atm_curveto(const atm_fixed_point* c1, const atm_fixed_point* c2, const atm_fixed_point* p, void*) {
  start_path_when_needed();
  add_curveto(translated(c1), translated(c2), translated(p));
  return 1;
}

int16_t atm_closepath(void* ring) {
  // A close with nothing started is ignored.
  if (!route.started) return 1;
  if (!close_pending_outline()) {
    debug_message("control points locked after closepath");
    // The result is 0 when the contour cannot be closed or finished; outline_char_to_path disposes
    // of the path left pending.
    return 0;
  }
  route.started = false;
  return finish_contour(static_cast<ring_node*>(ring)) ? 1 : 0;
}

bool atm_outline(uint32_t code, ring_node* ring, glyph_advance* advance) {
  image_record* document = current_document;
  // A document window is needed as the port for setting the font and measuring it.
  if (document == nullptr || document->window == nullptr) return false;
  // This is the ring's last item before this character, so nesting looks only at this character's
  // contours.
  route.character_start = ring->prev;
  // The matrix has no translation; the callbacks add it.
  const atm_fixed_matrix matrix = {route.m11, route.m21, route.m12, route.m22, 0, 0};
  GrafPtr saved;
  GetPort(&saved);
  SetPort(static_cast<GrafPtr>(document->window));
  TextFont(route.atm_font);
  TextSize(route.atm_size);
  TextFace(Style(route.atm_face));
  const font_device_context context = port_device_context(static_cast<GrafPtr>(document->window));
  int32_t width = 0;
  GetCharWidthA(&context, code, code, &width);
  *advance = {0, 0, FixMul(width << 16, FixDiv(route.size, Fixed(route.atm_size) << 16)), 0};
  // started is cleared before and after the outline, so no state passes from one character to the
  // next.
  route.started = false;
  const int16_t result = ATMGetOutline(&context, code, &matrix, atm_moveto, atm_lineto, atm_curveto, atm_closepath, ring);
  route.started = false;
  // The port's text settings go back to font 0, 12 point and plain before the saved port is
  // restored.
  TextFont(0);
  TextSize(12);
  TextFace(normal);
  SetPort(saved);
  return result == atm_no_error;
}

// --- The native outline.

uint16_t read16(const uint8_t* p) {
  uint16_t v;
  // memcpy reads without needing alignment, in the host's byte order.
  std::memcpy(&v, p, 2);
  return v;
}
uint32_t read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
frisket_point read_point(const uint8_t* p) { return {Fixed(read32(p)), Fixed(read32(p + 4))}; }
frisket_point midpoint(frisket_point a, frisket_point b) {
  // The sum is taken in 64 bits, so adding two large coordinates cannot overflow.
  return {Fixed((int64_t(a.x) + b.x) / 2), Fixed((int64_t(a.y) + b.y) / 2)};
}

// One quadratic spline record after the current point: a cubic for each control, through the
// midpoints between controls.
void add_spline(frisket_point current, const uint8_t* points, uint16_t count) {
  // The last point is the end on the curve and the others are controls, and between two controls
  // the curve passes through their midpoint: with points q0, q1 and end, one cubic runs from
  // current to mid(q0, q1) via q0, and another on to end via q1.
  for (int j = 0; j + 1 < count; ++j) {
    const frisket_point q = read_point(points + 8 * j), next = read_point(points + 8 * (j + 1));
    const frisket_point s = j == 0 ? current : midpoint(read_point(points + 8 * (j - 1)), q);
    const frisket_point e = j == count - 2 ? next : midpoint(q, next);
    // c1 lies two thirds of the way from s to q and c2 works out to e + 2(q - e)/3, which gives
    // the same curve as the quadratic; the points are transformed afterwards, which is valid
    // because the map is affine.
    const frisket_point c1 = {Fixed(s.x + 2 * (q.x - s.x) / 3), Fixed(s.y + 2 * (q.y - s.y) / 3)};
    const frisket_point c2 = {Fixed(c1.x + (e.x - s.x) / 3), Fixed(c1.y + (e.y - s.y) / 3)};
    add_curveto(transform(c1), transform(c2), transform(e));
  }
}

}  // namespace

void use_atm_font(int16_t font, int16_t face, int16_t size) {
  route.truetype = false;
  route.atm_font = font;
  route.atm_face = face;
  route.atm_size = size;
}

void use_truetype_font(int16_t font) {
  route.truetype = true;
  route.truetype_font = font;
}

bool using_truetype_font() { return route.truetype; }

void set_glyph_transform(Fixed x, Fixed y, Fixed size) {
  // The size scales both axes and flips y; it is also the size to which atm_outline scales
  // advances.
  route.m11 = size;
  route.m21 = route.m12 = 0;
  route.m22 = -size;
  route.tx = x;
  route.ty = y;
  route.size = size;
}

void set_glyph_transform_scaled(Fixed x, Fixed y, Fixed sx, Fixed sy) {
  // route.size is left as it was.
  route.m11 = sx;
  route.m21 = route.m12 = 0;
  route.m22 = sy;
  route.tx = x;
  route.ty = y;
}

bool outline_char_to_path(uint32_t code, ring_node* ring, glyph_advance* advance) {
  const bool done = route.truetype ? glyph_to_path(code, ring, advance) : atm_outline(code, ring, advance);
  // A contour the outline left unfinished goes with it.
  discard_pending_path();
  return done;
}

void native_outline_to_path(const uint8_t* buffer, uint32_t size, ring_node* ring) {
  constexpr uint32_t header_bytes = 16, least_records = 20;
  route.character_start = ring->prev;
  uint32_t at = 0;
  // Each polygon begins with a 16-byte header whose first 32 bits give its total length; a polygon
  // shorter than its header, one that runs past the buffer, or one with no records ends the loop.
  while (size - at >= header_bytes) {
    const uint32_t cb = read32(buffer + at);
    if (cb < header_bytes || cb > size - at) break;
    const uint32_t records = cb - header_bytes;
    if (records == 0) break;
    const uint8_t* polygon = buffer + at;
    at += cb;
    // A polygon with fewer than 20 bytes of records is passed over without making a shape.
    if (records < least_records) continue;
    // The start point sits at offset 8 of the header.
    const frisket_point start = read_point(polygon + 8);
    new_path_shape();
    add_moveto(transform(start));
    frisket_point current = start;
    bool whole = true;
    for (uint32_t r = header_bytes; r < cb && whole;) {
      if (cb - r < 4) {
        whole = false;
        break;
      }
      const uint16_t type = read16(polygon + r), count = read16(polygon + r + 2);
      const uint32_t length = 4 + 8 * uint32_t(count);
      // A record with no points, or one that runs past the polygon, discards this contour and ends
      // the whole outline; earlier contours stay.
      if (count == 0 || length > cb - r) {
        whole = false;
        break;
      }
      const uint8_t* points = polygon + r + 4;
      if (type == glyph_curve_lines) {
        for (uint16_t k = 0; k < count; ++k) add_lineto(transform(read_point(points + 8 * k)));
      } else {
        add_spline(current, points, count);
      }
      // current stays in untransformed coordinates for the next spline.
      current = read_point(points + 8 * (count - 1));
      r += length;
    }
    if (!whole) {
      discard_pending_path();
      break;
    }
    // This closing line makes the last anchor equal the first, so close_pending_outline drops that
    // anchor and the line becomes the closing segment.
    add_lineto(transform(start));
    finish_contour(ring);
  }
}

bool glyph_to_path(uint32_t code, ring_node* ring, glyph_advance* advance) {
  // Codes below 256 go through mac_to_ansi first.
  if (code < 256) code = mac_to_ansi(uint8_t(code));
  // The outlines are taken at 31 pixels an em, in the family's face.
  const font_device_context context = {route.truetype_font, truetype_outline_size, normal};
  static const glyph_matrix identity = {65536, 0, 0, 65536};
  glyph_metrics metrics{};
  // A first call with no buffer gives the size needed; a size of 0 still yields metrics and the
  // advance.
  const uint32_t size = GetGlyphOutlineA(&context, code, glyph_outline_native, &metrics, 0, nullptr, &identity);
  if (size == glyph_outline_error) return false;
  Ptr buffer = nullptr;
  if (size > 0) {
    buffer = NewPtr(Size(size));
    if (buffer == nullptr) return false;
    if (GetGlyphOutlineA(&context, code, glyph_outline_native, &metrics, size, buffer, &identity) == glyph_outline_error) {
      DisposePtr(buffer);
      return false;
    }
  }
  // Origin and increment are whole pixels made into 16.16 and mapped by the matrix without
  // translation: a cell increment of 17 with the default matrix gives 17.0 across.
  const frisket_point origin = map_vector(Fixed(metrics.origin_x) << 16, 0);
  const frisket_point increment = map_vector(Fixed(metrics.cell_inc_x) << 16, Fixed(metrics.cell_inc_y) << 16);
  *advance = {origin.x, origin.y, increment.x, increment.y};
  if (buffer != nullptr) {
    native_outline_to_path(reinterpret_cast<const uint8_t*>(buffer), size, ring);
    DisposePtr(buffer);
  }
  return true;
}
