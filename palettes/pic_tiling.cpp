// Filling a pic with a repeated background, and tinting a rectangle of it.
#include <algorithm>

#include "palettes/pics.h"

namespace {

struct pic_size {
  int32_t rows, cols;
};

pic_size size_of(Handle pic) {
  Rect header;
  get_pic_rect(pic, &header);
  return {header.bottom - header.top, header.right - header.left};
}

// A phase reduced into 0 .. n - 1, negative phases included.
int32_t reduced(int32_t phase, int32_t n) { return ((phase % n) + n) % n; }

// Writes source colour(row, col) into every destination pixel, each keeping its mask byte,
// starting at the phases and wrapping in both directions.
template <class SourcePixel, class Colour>
void tile_into(Handle dest, int16_t h_phase, int16_t v_phase, Handle source, Colour colour) {
  const pic_size from = size_of(source), to = size_of(dest);
  if (from.rows <= 0 || from.cols <= 0 || to.rows <= 0 || to.cols <= 0) return;
  const SourcePixel* source_pixels = reinterpret_cast<const SourcePixel*>(*source + pic_header_size);
  uint32_t* d = pic_pixels(dest);
  int32_t source_row = reduced(v_phase, from.rows);
  const int32_t first_col = reduced(h_phase, from.cols);
  for (int32_t row = 0; row < to.rows; ++row) {
    const SourcePixel* s = source_pixels + Size(source_row) * from.cols;
    // Runs up to the source row's end, so that the inner loop has no wrap test.
    for (int32_t col = 0, source_col = first_col; col < to.cols; source_col = 0) {
      const int32_t run = std::min(to.cols - col, from.cols - source_col);
      for (int32_t i = 0; i < run; ++i) d[i] = (d[i] & 0xFF000000u) | colour(s[source_col + i]);
      d += run;
      col += run;
    }
    if (++source_row == from.rows) source_row = 0;
  }
}

struct grey_table {
  uint32_t grey[256];
  constexpr grey_table() : grey() {
    for (uint32_t v = 0; v < 256; ++v) grey[v] = v + 256 * v + 65536 * v;
  }
};
constexpr grey_table greys;

}  // namespace

void tile_pic8_into_pic(Handle dest, int16_t h_phase, int16_t v_phase, Handle source) {
  tile_into<uint8_t>(dest, h_phase, v_phase, source, [](uint8_t v) { return greys.grey[v]; });
}

void tile_pic_into_pic(Handle dest, int16_t h_phase, int16_t v_phase, Handle source) {
  tile_into<uint32_t>(dest, h_phase, v_phase, source, [](uint32_t p) { return p & 0xFFFFFFu; });
}

void tint_pic_rect(Handle pic, const Rect* rect, uint32_t colour, int32_t weight) {
  const pic_size size = size_of(pic);
  const int32_t top = std::max<int32_t>(rect->top, 0), left = std::max<int32_t>(rect->left, 0);
  const int32_t bottom = std::min<int32_t>(rect->bottom, size.rows), right = std::min<int32_t>(rect->right, size.cols);
  const int64_t w = weight;
  for (int32_t row = top; row < bottom; ++row) {
    uint32_t* d = pic_pixels(pic) + Size(row) * size.cols;
    for (int32_t col = left; col < right; ++col) {
      uint32_t result = d[col] & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const int64_t dc = (d[col] >> shift) & 0xFF, tc = (colour >> shift) & 0xFF;
        result |= uint32_t(std::clamp<int64_t>(dc + (((tc - dc) * w) >> 16), 0, 255)) << shift;
      }
      d[col] = result;
    }
  }
}
