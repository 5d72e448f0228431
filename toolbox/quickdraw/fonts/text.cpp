// Widths, font metrics and rendering of styled text runs.
#include <algorithm>

#include "toolbox/quickdraw/fonts/fonts.h"
#include "toolbox/quickdraw/fonts/glyph_cache.h"

namespace {

// Masks hold one byte a pixel, so a run's box may cover at most 67,108,864 pixels.
constexpr long kMaxMaskBytes = 64L << 20;
// y grows downward from the baseline at 0, so this is the first row under it.
constexpr int kUnderlineRow = 1;  // the row below the baseline

// Pixels that the styles add to each character's width.
int style_extra_width(Style face) {
  // Shadow outranks outline rather than adding to it: bold, shadow and condense give 1 + 2 - 1 =
  // 2.
  int extra = 0;
  if (face & bold) extra += 1;
  if (face & shadow)
    extra += 2;
  else if (face & outline)
    extra += 1;
  if (face & extend) extra += 1;
  if (face & condense) extra -= 1;
  return extra;
}

// How far outline and shadow reach beyond the glyph: one pixel all round, and the shadow
// one more to the right and below.
struct style_edges {
  int before = 0;  // left and above
  int after = 0;   // right and below
};

// Bold's one-pixel smear is not an edge; the renderer adds it separately.
style_edges edges_of(Style face) {
  if (face & shadow) return {1, 2};
  if (face & outline) return {1, 1};
  return {};
}

int styled_advance(const sized_font& font, unsigned char ch, int extra) {
  // Held at 0 so condense on a zero-width character never moves the pen backwards.
  return std::max(0, font.advances[ch] + extra);
}

int16_t clamp16(long v) { return int16_t(std::clamp<long>(v, -32768, 32767)); }

// Outline and shadow keep the pixels around the ink, not the ink: each pixel takes the most
// coverage within reach of it, less its own.
void edge_only(std::vector<uint8_t>& alpha, int width, int height, style_edges e) {
  // The coverage is copied first: edging in place would let pixels already changed feed their
  // neighbours.
  const std::vector<uint8_t> ink = alpha;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int reach = 0;
      // Pixel x reads ink from x - after to x + before, so ink spreads before pixels left and up
      // and after pixels right and down; shadow {1, 2} casts further to the lower right.
      for (int dy = -e.after; dy <= e.before; ++dy)
        for (int dx = -e.after; dx <= e.before; ++dx) {
          const int sx = x + dx, sy = y + dy;
          if (sx >= 0 && sx < width && sy >= 0 && sy < height)
            reach = std::max<int>(reach, ink[size_t(sy) * size_t(width) + size_t(sx)]);
        }
      const size_t at = size_t(y) * size_t(width) + size_t(x);
      // A fully inked pixel (reach 255, own 255) becomes 0, leaving the glyph hollow.
      alpha[at] = uint8_t(std::max(0, reach - ink[at]));
    }
}

// The caller sized the mask in its first pass so each glyph at (x, y), smear included, lies inside
// it.
void draw_glyph(text_mask& mask, const glyph_image& g, int x, int y) {
  for (int row = 0; row < g.rows; ++row) {
    const uint8_t* src = g.alpha.data() + size_t(row) * size_t(g.width);
    uint8_t* dst = mask.alpha.data() + size_t(y + row) * size_t(mask.width) + size_t(x);
    // Taking the maximum, not the sum, keeps overlapping glyphs and the smear from passing 255.
    for (int col = 0; col < g.width; ++col) dst[col] = std::max(dst[col], src[col]);
  }
}

}  // namespace

int16_t font_char_width(const text_spec& spec, unsigned char ch) {
  return clamp16(styled_advance(sized_font_for(spec), ch, style_extra_width(spec.face)));
}

int16_t font_text_width(const text_spec& spec, const void* textBuf, int16_t firstByte, int16_t byteCount) {
  if (textBuf == nullptr || byteCount <= 0) return 0;
  const sized_font& font = sized_font_for(spec);
  const int extra = style_extra_width(spec.face);
  const auto* text = static_cast<const unsigned char*>(textBuf) + firstByte;
  long width = 0;
  // Summed in a long, then held to int16: three characters of advance 7 in bold give 3 × 8 = 24.
  for (int i = 0; i < byteCount; ++i) width += styled_advance(font, text[i], extra);
  return clamp16(width);
}

int16_t font_string_width(const text_spec& spec, ConstStr255Param s) {
  // A Pascal string: its length byte, then the characters.
  return s == nullptr ? 0 : font_text_width(spec, s + 1, 0, s[0]);
}

void font_info(const text_spec& spec, FontInfo* info) {
  const sized_font& font = sized_font_for(spec);
  const style_edges e = edges_of(spec.face);
  // Edges raise ascent by before and descent by after: with shadow, 10 and 3 become 11 and 5.
  info->ascent = clamp16(font.ascent + e.before);
  info->descent = clamp16(font.descent + e.after);
  info->widMax = clamp16(std::max(0, font.wid_max + style_extra_width(spec.face)));
  info->leading = clamp16(font.leading);
}

bool font_render_text(const text_spec& spec, const unsigned char* text, int16_t byteCount, text_mask* mask) {
  *mask = text_mask{};
  // An empty run yields an empty mask with advance 0 and counts as success.
  if (text == nullptr || byteCount <= 0) return true;
  sized_font& font = sized_font_for(spec);
  const int extra = style_extra_width(spec.face);
  const int smear = (spec.face & bold) ? 1 : 0;
  const style_edges e = edges_of(spec.face);

  // The box: the line box, every glyph's ink with its smear and edges, the underline.
  int left = 0, top = -(font.ascent + e.before), right = 0, bottom = font.descent + e.after;
  int pen = 0;
  // The first pass only measures, rendering each glyph into the font's cache for the second pass.
  for (int i = 0; i < byteCount; ++i) {
    const glyph_image& g = sized_font_glyph(font, text[i]);
    if (g.width > 0 && g.rows > 0) {
      left = std::min(left, pen + g.left - e.before);
      right = std::max(right, pen + g.left + g.width + smear + e.after);
      top = std::min(top, g.top - e.before);
      bottom = std::max(bottom, g.top + g.rows + e.after);
    }
    pen += styled_advance(font, text[i], extra);
  }
  // Keeps trailing blank characters, such as spaces, inside the box.
  right = std::max(right, pen);
  // The underline row is 1, so the box must reach at least row 2, plus the shadow's reach.
  if (spec.face & underline) bottom = std::max(bottom, kUnderlineRow + 1 + e.after);
  mask->advance = pen;
  // The advance is already set, so a caller can still move the pen when the mask is refused.
  if (long(right - left) * long(bottom - top) > kMaxMaskBytes) return false;

  mask->left = left;
  mask->top = top;
  mask->width = right - left;
  mask->height = bottom - top;
  mask->alpha.assign(size_t(mask->width) * size_t(mask->height), 0);
  pen = 0;
  for (int i = 0; i < byteCount; ++i) {
    const glyph_image& g = sized_font_glyph(font, text[i]);
    // Bold draws each glyph twice, at offsets 0 and 1; subtracting left and top turns pen
    // coordinates into mask indices.
    for (int s = 0; s <= smear; ++s) draw_glyph(*mask, g, pen + g.left + s - left, g.top - top);
    pen += styled_advance(font, text[i], extra);
  }
  if (spec.face & underline) {
    uint8_t* row = mask->alpha.data() + size_t(kUnderlineRow - top) * size_t(mask->width);
    // The line runs from pen 0 to the final advance, shifted into mask columns by -left.
    std::fill(row - left, row + pen - left, uint8_t(255));
  }
  // Edging comes after the underline, so an outlined or shadowed underline is hollowed too; plain
  // and bold-only text skip it.
  if (e.before > 0) edge_only(mask->alpha, mask->width, mask->height, e);
  return true;
}
