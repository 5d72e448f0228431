/*
 * Builds a grain paper from a rectangle of the image. It first checks memory and allocates fade
 * weights, a grey plane and a row buffer. Each image row is read and turned to grey. The last `f`
 * columns are cross-faded into the first `f`, then the last `f` rows into the first `f`. Finally
 * the top-left (w - f) x (h - f) region is copied into a new paper.
 */
#include "materials/paper_capture.h"

#include <algorithm>
#include <cstring>

#include "imagestore/image/image_record.h"
#include "imagestore/pixels/pixel_rows.h"
#include "materials/paper.h"
#include "materials/pointer_block.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"

namespace {

constexpr Size capture_headroom = 128'022, tile_release_slack = 64'000;
constexpr Fixed quarter_turn = 102944;

// When memory is short, the tiles must be able to free the shortfall less 64000 bytes. For
// example, a need of 500000 with 400000 free requires 36000 freeable tile bytes, and then 100000
// is purged.
bool room_for_capture(Size need) {
  const Size shortfall = need - FreeMem();
  if (shortfall <= 0) return true;
  if (tile_free_bytes() < shortfall - tile_release_slack) return false;
  purge_tiles(shortfall);
  return true;
}

uint8_t grey_of(uint32_t pixel) {
  const uint32_t red = (pixel >> 16) & 255, green = (pixel >> 8) & 255, blue = pixel & 255;
  // Weights of 30, 59 and 11 percent, with +50 to round: white gives (100 * 255 + 50) / 100 = 255.
  return uint8_t((30 * red + 59 * green + 11 * blue + 50) / 100);
}

// Blends `count` bytes `step` apart at `near` toward those at `far` by the weights.
void cross_fade(uint8_t* near, const uint8_t* far, Size step, const Fixed* weights, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const int32_t p = near[i * step], q = far[i * step];
    // A weight of 1.0 takes the far byte and 0 keeps the near byte. For example, p = 100, q = 200
    // and a weight of 32768 give 150.
    near[i * step] = uint8_t(p + ((weights[i] * (q - p) + 32768) >> 16));
  }
}

}  // namespace

Handle capture_paper(image_record* document, const Rect& rect, int16_t fade) {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return nullptr;
  int32_t f = std::max<int32_t>(fade, 0);
  // For example, fade 16 on a 20-pixel-wide rectangle becomes 10; a negative fade becomes 0.
  if (2 * f > w) f = w / 2;
  if (2 * f > h) f = h / 2;
  const Size plane = Size(w) * h, result = Size(w - f) * (h - f);
  // The need covers the result, the grey plane, f weights of 4 bytes, a row of w pixels and the
  // headroom.
  if (!room_for_capture(result + plane + 4 * f + 4 * w + capture_headroom)) return nullptr;

  pointer_block<Fixed> weights;
  pointer_block<uint8_t> grey;
  pointer_block<uint32_t> row;
  if (!weights.allocate(f) || !grey.allocate(plane) || !row.allocate(w)) return nullptr;

  for (int32_t y = 0; y < h; ++y) {
    read_pixel_row(&document->image_grid, int16_t(rect.top + y), rect.left, int16_t(w), row.get());
    std::transform(row.get(), row.get() + w, grey.get() + Size(y) * w, grey_of);
  }
  // The row buffer is freed before the paper is allocated.
  row.release();

  Handle paper = new_grain_paper(int16_t(w - f), int16_t(h - f));
  if (paper == nullptr) return nullptr;

  // cos squared of i/f of a quarter turn: 1.0 at the edge, falling toward 0 inside.
  for (int32_t i = 0; i < f; ++i) {
    // FracCos returns a 2.30 Fract, and the shift by 14 turns it into 16.16 before FixMul squares
    // it.
    const Fixed cosine = FracCos(Fixed(i * quarter_turn / f)) >> 14;
    weights[i] = FixMul(cosine, cosine);
  }
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* line = grey.get() + Size(y) * w;
    // With weight 1.0 at i = 0, column 0 takes the value of column w - f, the column just past the
    // output's right edge, so the wrap joins smoothly. The column pass then works on rows already
    // faded, so the corners blend both ways.
    cross_fade(line, line + (w - f), 1, weights.get(), f);
  }
  for (int32_t x = 0; x < w; ++x) {
    cross_fade(grey.get() + x, grey.get() + Size(h - f) * w + x, w, weights.get(), f);
  }

  uint8_t* out = grain_paper_bytes(paper);
  // Rows of w - f bytes are copied out of rows w bytes apart.
  for (int32_t y = 0; y < h - f; ++y) std::memcpy(out + Size(y) * (w - f), grey.get() + Size(y) * w, size_t(w - f));
  return paper;
}
