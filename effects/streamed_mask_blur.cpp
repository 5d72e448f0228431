// The mask blur streamed through rows of bytes. The four passes of the grid blur (rows of A,
// columns over the rows of A, then with the second box rows of B and columns over the rows of
// B) are applied one row at a time: each row is read from the grid once, its first row pass
// is kept in a ring of rows, the first column pass of a row is a running sum a column over
// that ring, and the second pair the same over a second ring; the finished row is written
// back over its mask bytes. A row is read before any row at or below it is written, so every
// pass sees what the grid passes see. The column sums' loops run along a row and vectorise.
#include "effects/streamed_mask_blur.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "effects/box_blur.h"
#include "effects/box_geometry.h"
#include "effects/effect_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/progress.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

tile_grid* blurred_grid(image_record* image, uint8_t grid) {
  return grid == blur_third_grid ? &image->third_grid : &image->image_grid;
}

// One row pass and the column pass after it: rows and columns they change (inside the area),
// the half-width of the box, and the ring of row-pass results the column pass sums over.
struct pass_pair {
  wide_rect rows;     // the row pass: its rows and the columns it changes
  wide_rect columns;  // the column pass: the rows it changes and its columns
  int32_t half;
  uint8_t* ring;      // 2 half + 2 rows
  uint32_t* sums;     // one a column of the area
  int32_t made;       // rows of the ring made so far: area.top to made - 1
};

struct streamed_blur {
  wide_rect area;  // every pixel the passes read, inside the image
  tile_grid* grid;
  uint32_t* transfer;  // one row of pixels
  uint8_t* line;       // one row with a box's reach either side
  const uint8_t* division;
  pass_pair pairs[2];
  int pair_count;

  int32_t width() const { return area.width(); }
  int32_t clamped(int32_t y) const { return std::clamp(y, area.top, area.bottom - 1); }
  int32_t ring_size(const pass_pair& p) const { return 2 * p.half + 2; }
  uint8_t* ring_row(const pass_pair& p, int32_t y) const {
    return p.ring + size_t(y % ring_size(p)) * size_t(width());
  }

  // The box mean along one row over columns [first, end) of the area, in place. Locals keep
  // the table and the buffers out of memory: byte stores could alias the members.
  void row_pass(uint8_t* row, int32_t first, int32_t end, int32_t half) const {
    if (first >= end) return;
    const int32_t n = 2 * half + 1;
    // The row from first - half to end + half, its ends repeating the area's edge pixels.
    uint8_t* __restrict extended = line;
    const int32_t from = std::max(first - half, area.left), to = std::min(end + half, area.right);
    const int32_t before = from - (first - half), after = (end + half) - to;
    std::memset(extended, row[from - area.left], size_t(before));
    std::memcpy(extended + before, row + (from - area.left), size_t(to - from));
    std::memset(extended + before + (to - from), row[to - 1 - area.left], size_t(after));
    const uint8_t* __restrict table = division;
    uint8_t* __restrict out = row + (first - area.left);
    uint32_t sum = 0;
    for (int32_t k = 0; k < n; ++k) sum += extended[k];
    const int32_t count = end - first;
    for (int32_t i = 0; i < count - 1; ++i) {
      out[i] = table[sum];
      sum = sum - extended[i] + extended[i + n];
    }
    out[count - 1] = table[sum];
  }

  // Row y as the pair before `pair` left it (pair 0: the grid's mask bytes) into out.
  void input_row(int pair, int32_t y, uint8_t* out) {
    if (pair == 0) {
      read_pixel_row(grid, int16_t(y), int16_t(area.left), int16_t(width()), transfer);
      for (int32_t i = 0; i < width(); ++i) out[i] = uint8_t(transfer[i] >> 24);
    } else {
      output_row(pair - 1, y, out);
    }
  }
  // Makes the ring rows of the pair up to row y: the row pass over what came before.
  void make_ring_rows(int pair, int32_t y) {
    pass_pair& p = pairs[pair];
    for (; p.made <= y; ++p.made) {
      uint8_t* row = ring_row(p, p.made);
      input_row(pair, p.made, row);
      if (p.made >= p.rows.top && p.made < p.rows.bottom) row_pass(row, p.rows.left, p.rows.right, p.half);
    }
  }
  // Row y after the pair's column pass into out; rows are asked for in order.
  void output_row(int pair, int32_t y, uint8_t* out) {
    pass_pair& p = pairs[pair];
    make_ring_rows(pair, clamped(y + p.half + 1));
    std::memcpy(out, ring_row(p, y), size_t(width()));
    const wide_rect& c = p.columns;
    if (y < c.top || y >= c.bottom || c.left >= c.right) return;
    const int32_t offset = c.left - area.left, count = c.width();
    uint32_t* __restrict sums = p.sums;
    if (y == c.top) {
      std::fill_n(sums, count, 0u);
      for (int32_t t = -p.half; t <= p.half; ++t) {
        const uint8_t* source = ring_row(p, clamped(y + t)) + offset;
        for (int32_t i = 0; i < count; ++i) sums[i] += source[i];
      }
    }
    uint8_t* __restrict to = out + offset;
    const uint8_t* __restrict table = division;
    for (int32_t i = 0; i < count; ++i) to[i] = table[sums[i]];
    if (y + 1 < c.bottom) {
      const uint8_t* __restrict leaving = ring_row(p, clamped(y - p.half)) + offset;
      const uint8_t* __restrict entering = ring_row(p, clamped(y + p.half + 1)) + offset;
      uint32_t* __restrict running = sums;
      for (int32_t i = 0; i < count; ++i) running[i] = running[i] + entering[i] - leaving[i];
    }
  }
};

}  // namespace

bool blur_mask_streamed(Rect* r, Fixed radius, image_record* image, uint8_t grid, bool interruptible) {
  const auto [R, a1, a2] = halves_of(radius);
  const int32_t k1 = 2 * a1 + 1;
  const wide_rect image_rect = {0, 0, image->height, image->width};
  const wide_rect given = {r->top, r->left, r->bottom, r->right};
  const wide_rect A = given.grown(R).within(image_rect.grown(a1 + a2));
  const wide_rect B = A.grown(a1), D = B.grown(a2);
  const bool fits = std::max(D.width(), D.height()) + 16 <= SHRT_MAX && D.left >= -SHRT_MAX &&
                    D.top >= -SHRT_MAX && D.right <= SHRT_MAX && D.bottom <= SHRT_MAX;
  const wide_rect area = D.within(image_rect);
  if (!fits || A.width() <= 0 || A.height() <= 0 || area.width() <= 0 || area.height() <= 0) return false;
  const int pair_count = a2 > 0 ? 2 : 1;
  const Size row_bytes = Size(area.width());
  const Size sizes[7] = {Size(4) * row_bytes, row_bytes + 2 * Size(a1) + 64, Size(256) * k1,
                         row_bytes * (2 * a1 + 2), Size(4) * row_bytes, row_bytes * (2 * a2 + 2), Size(4) * row_bytes};
  const int block_count = 3 + 2 * pair_count;
  Ptr blocks[8] = {};
  bool had = true;
  for (int i = 0; had && i <= block_count; ++i)  // the last: the finished row
    had = (blocks[i] = NewPtr(sizes[i < block_count ? i : 1])) != nullptr;
  if (!had) {
    for (Ptr block : blocks)
      if (block) DisposePtr(block);
    return false;
  }
  auto* division = reinterpret_cast<uint8_t*>(blocks[2]);
  for (int32_t s = 0; s < 256 * k1; ++s) division[s] = uint8_t(s / k1);
  // The row that leaves the stream.
  auto* finished = reinterpret_cast<uint8_t*>(blocks[block_count]);

  streamed_blur run{area, blurred_grid(image, grid), reinterpret_cast<uint32_t*>(blocks[0]),
                    reinterpret_cast<uint8_t*>(blocks[1]), division, {}, pair_count};
  // The passes of the grid blur and the areas they change, inside the area.
  run.pairs[0] = {A.within(area), wide_rect{A.top, B.left, A.bottom, B.right}.within(area), a1,
                  reinterpret_cast<uint8_t*>(blocks[3]), reinterpret_cast<uint32_t*>(blocks[4]), area.top};
  if (pair_count == 2)
    run.pairs[1] = {B.within(area), wide_rect{B.top, D.left, B.bottom, D.right}.within(area), a2,
                    reinterpret_cast<uint8_t*>(blocks[5]), reinterpret_cast<uint32_t*>(blocks[6]), area.top};

  if (CursHandle watch = GetCursor(watch_cursor)) SetCursor(*watch);
  Str255 text;
  GetIndString(text, 1, box_blur_message);
  begin_progress(text);
  bool (*interrupted)() = interruptible ? effect_hooks.blur_interrupted : nullptr;
  // Rows the grid passes write (the last column pass's rows over the area's columns).
  const wide_rect written = run.pairs[pair_count - 1].columns;
  const int16_t left = int16_t(area.left), count = int16_t(area.width());
  for (int32_t y = area.top; y < written.bottom; ++y) {
    run.output_row(pair_count - 1, y, finished);
    if (y < written.top) continue;
    read_pixel_row(run.grid, int16_t(y), left, count, run.transfer);
    for (int32_t i = 0; i < count; ++i)
      run.transfer[i] = (run.transfer[i] & 0x00FF'FFFFu) | uint32_t(finished[i]) << 24;
    write_pixel_row(run.grid, int16_t(y), left, count, run.transfer);
    const int64_t fraction = int64_t(y - written.top + 1) * 65536 / std::max<int32_t>(written.height(), 1);
    if (update_progress(uint16_t(std::min<int64_t>(fraction, progress_complete)))) break;
    if (interrupted && interrupted()) break;
  }
  end_progress();
  for (int i = 0; i <= block_count; ++i) DisposePtr(blocks[i]);
  *r = box_blur_reach(*r, radius, image);
  return true;
}
