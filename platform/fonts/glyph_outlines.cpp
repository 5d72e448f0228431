/*
 * Serves the Windows-style width and outline calls from FreeType. GetCharWidthA loads each
 * character unhinted at the context's pixel size and rounds its 26.6 advance to whole pixels.
 * GetGlyphOutlineA loads one glyph from the family's TrueType file and walks each contour through
 * write_contour into outline_writer, then fills the metrics from the outline's control box.
 * outline_writer keeps the byte offsets of the open polygon and curve record, so their size and
 * count can be patched in place as points arrive. mac_to_ansi chains the Mac Roman to Unicode and
 * Unicode to cp1252 conversions.
 */
#include "platform/fonts/glyph_outlines.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/fonts/font_faces.h"
#include FT_OUTLINE_H
#include "platform/fonts/outline_fonts.h"
#include "toolbox/quickdraw/fonts/font_families.h"
#include "toolbox/quickdraw/fonts/fonts.h"

namespace {

bool is_truetype_file(const std::string& path) {
  // Only a lower-case .ttf suffix counts, so any other file gets no outline.
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".ttf") == 0;
}

// The native outline as it is written.
class outline_writer {
 public:
  explicit outline_writer(const glyph_matrix* matrix) : matrix_(matrix) {}
  void polygon(FT_Vector start) {
    // The size word is written as 0 and patched by end_polygon once the polygon's length is known.
    polygon_at_ = bytes_.size();
    put32(0);
    put32(glyph_polygon_type);
    point(start);
    // Clearing the curve offset makes the polygon's first point open a new curve record.
    curve_at_ = 0;
  }
  // A point of a curve record of that type, opening a new record when the type changes.
  void curve_point(uint16_t type, FT_Vector p) {
    if (curve_at_ == 0 || curve_type_ != type) {
      curve_at_ = bytes_.size();
      curve_type_ = type;
      put16(type);
      put16(0);
    }
    uint16_t count;
    // The count lives only in the buffer, so it is read, incremented and written back in place.
    std::memcpy(&count, &bytes_[curve_at_ + 2], 2);
    ++count;
    std::memcpy(&bytes_[curve_at_ + 2], &count, 2);
    point(p);
  }
  // Ends a spline record at its point on the curve: the next spline point opens a new record.
  void end_spline(FT_Vector p) {
    curve_point(glyph_curve_spline, p);
    // Clearing curve_at_ makes the next spline point open a new record even though the type
    // matches, so each spline record ends at an on-curve point.
    curve_at_ = 0;
  }
  void end_polygon() {
    // The size covers the 16-byte header and every curve record written since polygon() was
    // called.
    const uint32_t size = uint32_t(bytes_.size() - polygon_at_);
    std::memcpy(&bytes_[polygon_at_], &size, 4);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void put16(uint16_t v) { bytes_.insert(bytes_.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2); }
  void put32(uint32_t v) { bytes_.insert(bytes_.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); }
  // 26.6 pixels to 16.16, through the matrix.
  void point(FT_Vector v) {
    // 26.6 times 1024 is 16.16. For example, x = 64 (one pixel) becomes 65536, and the identity
    // matrix gives (65536 * 65536) >> 16 = 65536, still one pixel.
    const int64_t x = int64_t(v.x) * 1024, y = int64_t(v.y) * 1024;
    const glyph_matrix& m = *matrix_;
    put32(uint32_t(int32_t((m.m11 * x + m.m21 * y) >> 16)));
    put32(uint32_t(int32_t((m.m12 * x + m.m22 * y) >> 16)));
  }
  const glyph_matrix* matrix_;
  std::vector<uint8_t> bytes_;
  size_t polygon_at_ = 0, curve_at_ = 0;
  uint16_t curve_type_ = 0;
};

FT_Vector midpoint(FT_Vector a, FT_Vector b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// One contour of TrueType points: from an on-curve start (a midpoint when every point is a
// control) round to it again; a straight closing side is left to the polygon's closing.
bool write_contour(outline_writer& out, const FT_Outline& outline, int first, int last) {
  const auto on = [&](int i) { return FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_ON; };
  // A single cubic point makes the contour unwritable in this format, and the whole outline then
  // fails.
  for (int i = first; i <= last; ++i)
    if (FT_CURVE_TAG(outline.tags[i]) == FT_CURVE_TAG_CUBIC) return false;
  const FT_Vector* points = outline.points;
  FT_Vector start;
  int from = first, to = last;  // the points after the start
  // If the first point is off the curve but the last is on it, the last point becomes the start
  // and is dropped from the run. If both are controls, their implied midpoint starts the contour
  // and every point stays in the run.
  if (on(first)) {
    start = points[first];
    from = first + 1;
  } else if (on(last)) {
    start = points[last];
    to = last - 1;
  } else {
    start = midpoint(points[last], points[first]);
  }
  std::vector<std::pair<FT_Vector, bool>> sequence;  // each point and whether it lies on the curve
  for (int i = from; i <= to; ++i) sequence.emplace_back(points[i], on(i));
  // The start is appended so the walk returns to it. After controls it ends the spline; after
  // lines it is skipped, because the polygon closes itself.
  sequence.emplace_back(start, true);
  out.polygon(start);
  bool in_spline = false;
  for (size_t k = 0; k < sequence.size(); ++k) {
    const auto& [p, on_curve] = sequence[k];
    const bool closing = k + 1 == sequence.size();
    if (!on_curve) {
      out.curve_point(glyph_curve_spline, p);
      in_spline = true;
    } else if (in_spline) {
      out.end_spline(p);
      in_spline = false;
    } else if (!closing) {
      out.curve_point(glyph_curve_lines, p);
    }
  }
  out.end_polygon();
  return true;
}

}  // namespace

uint8_t mac_to_ansi(uint8_t character) {
  const uint8_t ansi = unicode_to_ansi(mac_roman_to_unicode(character));
  // A 0 from the conversion means the code page lacks the character, except for character 0
  // itself, which stays 0.
  return ansi != 0 || character == 0 ? ansi : uint8_t('?');
}

bool GetCharWidthA(const font_device_context* context, uint32_t first, uint32_t last, int32_t* widths) {
  // A Type 1 file of the family and face is preferred; failing that, the family's own font file is
  // used, TrueType or not.
  std::string path = type1_file_of(context->font, context->face);
  if (path.empty()) path = font_family_path(drawing_font_family(context->font));
  FT_Face face = face_of_file(path);
  // A size of 0 or less falls back to 12 pixels.
  if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, FT_UInt(context->size > 0 ? context->size : 12)) != 0) return false;
  for (uint32_t code = first; code <= last; ++code) {
    const FT_UInt index = glyph_index_of(face, ansi_to_unicode(code), code);
    // A glyph that fails to load gets width 0 rather than failing the call. Adding 32 rounds the
    // 26.6 advance, so 600 becomes 9.
    widths[code - first] = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0
                               ? int32_t((face->glyph->advance.x + 32) >> 6)
                               : 0;
  }
  return true;
}

uint32_t GetGlyphOutlineA(const font_device_context* context, uint32_t code, uint32_t format, glyph_metrics* metrics,
                          uint32_t buffer_size, void* buffer, const glyph_matrix* matrix) {
  static const glyph_matrix identity = {65536, 0, 0, 65536};
  if (format != glyph_outline_native) return glyph_outline_error;
  // Unlike the width call, no Type 1 file is tried: only the family's file is used, and only when
  // it is a TrueType file.
  const std::string& path = font_family_path(drawing_font_family(context->font));
  FT_Face face = is_truetype_file(path) ? face_of_file(path) : nullptr;
  if (face == nullptr || FT_Set_Pixel_Sizes(face, 0, FT_UInt(context->size > 0 ? context->size : 12)) != 0)
    return glyph_outline_error;
  const FT_UInt index = glyph_index_of(face, ansi_to_unicode(code), code);
  // Glyph index 0 is the missing glyph and is accepted only for code 0.
  if ((index == 0 && code != 0) || FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    return glyph_outline_error;
  const FT_Outline& outline = face->glyph->outline;
  outline_writer out(matrix ? matrix : &identity);
  // Each contour runs from the point after the previous contour's end up to contours[c],
  // inclusive.
  for (int c = 0, first = 0; c < outline.n_contours; first = outline.contours[c] + 1, ++c)
    if (!write_contour(out, outline, first, outline.contours[c])) return glyph_outline_error;
  FT_BBox box;
  FT_Outline_Get_CBox(const_cast<FT_Outline*>(&outline), &box);
  // Left and bottom are floored while right and top are rounded up, so the box covers every partly
  // inked pixel. For example, xMin 70 and xMax 600 in 26.6 give left 1, right 10 and width 9.
  const FT_Pos left = box.xMin >> 6, top = (box.yMax + 63) >> 6;
  *metrics = {uint32_t(((box.xMax + 63) >> 6) - left), uint32_t(top - (box.yMin >> 6)), int32_t(left), int32_t(top),
              int16_t((face->glyph->advance.x + 32) >> 6), int16_t((face->glyph->advance.y + 32) >> 6)};
  const std::vector<uint8_t>& bytes = out.bytes();
  // A null buffer or a zero size asks only for the size; the metrics are already filled by then.
  if (buffer == nullptr || buffer_size == 0) return uint32_t(bytes.size());
  if (buffer_size < bytes.size()) return glyph_outline_error;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return uint32_t(bytes.size());
}
