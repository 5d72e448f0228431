// Character widths and TrueType glyph outlines of a device context, as the Windows graphics
// calls give them: the native outline is a run of polygons, each a 16-byte header (u32 size of
// the polygon with its header, u32 type 24, the start point as two 16.16 words) followed by
// curve records (u16 type: 1 lines, 2 a quadratic spline; u16 count; that many points of two
// 16.16 words). A spline's points are controls but the last, which lies on the curve; between
// two controls the curve passes through their midpoint. Pixels, y up, from the glyph's origin.
#pragma once

#include <cstdint>

#include "platform/fonts/device_context.h"
#include "toolbox/types.h"

enum : uint32_t {
  glyph_outline_native = 2,      // the only format served
  glyph_outline_error = 0xFFFFFFFF,
  glyph_polygon_type = 24,
};
enum : uint16_t { glyph_curve_lines = 1, glyph_curve_spline = 2 };

struct glyph_metrics {
  uint32_t black_box_x;  // the inked box, whole pixels
  uint32_t black_box_y;
  int32_t origin_x;  // its top left from the character's origin, y up
  int32_t origin_y;
  int16_t cell_inc_x;  // the advance to the next character's origin
  int16_t cell_inc_y;
};

// The transform of the outline's points: (m11 x + m21 y, m12 x + m22 y), 16.16.
struct glyph_matrix {
  Fixed m11, m12, m21, m22;
};

// The porting library's character conversion: a Mac Roman character as Windows ANSI (cp1252);
// '?' for one the code page lacks.
uint8_t mac_to_ansi(uint8_t character);

// The advances, in whole pixels at the context's size, of the characters first to last (codes
// below 256 are Windows ANSI, others Unicode), in the context's font: the family's Type 1 face
// when it has one, else the file that draws it. False when the font cannot be read.
bool GetCharWidthA(const font_device_context* context, uint32_t first, uint32_t last, int32_t* widths);
// The native outline of a character of the context's family (its TrueType file) at the
// context's size: with no buffer, the size the outline needs; with one, the outline copied
// into it when it is large enough. The metrics are filled either way. glyph_outline_error for
// another format, a family without a TrueType file, a character the font lacks, an outline with
// cubic pieces, or a buffer too small.
uint32_t GetGlyphOutlineA(const font_device_context* context, uint32_t code, uint32_t format, glyph_metrics* metrics,
                          uint32_t buffer_size, void* buffer, const glyph_matrix* matrix);
