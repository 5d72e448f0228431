// Frisket scan conversion: edge buckets, crossings, spans and coverage rows.
#include "masks/frisk_ren/frisket_scan.h"

#include <algorithm>

#include "toolbox/memory.h"

namespace {

// Sub-pixel values are 16.16 in 64 bits: a quarter pixel of a 32,767-pixel image is out of
// reach of 32-bit 16.16.
using sub_fixed = int64_t;
constexpr int sub_shift = 16;
constexpr sub_fixed sub_one = sub_fixed(1) << sub_shift;

// Pixels times 4 are sub-pixels, still in 16.16: 2.5 pixels (0x28000) becomes 0xA0000, which is
// sub-pixel 10.
sub_fixed to_sub(Fixed v) { return sub_fixed(v) * 4; }
// The first integer sub-pixel at or after v: 10.25 gives 11, and exactly 10 gives 10.
int32_t sub_ceil(sub_fixed v) { return int32_t((v + sub_one - 1) >> sub_shift); }

struct frisk_edge {
  frisk_edge* next;  // the next edge of the same bucket, then of the active list
  int32_t first_row;
  sub_fixed x;
  sub_fixed dx;     // per sub-row
  sub_fixed end_y;  // the edge covers sub-rows first_row <= y < end_y
  uint8_t upward;   // the polygon runs toward smaller y along the edge
};

struct frisk_crossing {
  int32_t column;
  uint8_t upward;
};

// The working storage of one scan.
struct frisk_scan {
  int32_t sub_rows;     // 4 x height
  int32_t sub_columns;  // 4 x width
  frisk_edge** buckets;
  frisk_edge* edges;
  int32_t edge_count;
  frisk_crossing* crossings;  // room for every edge: a sub-row keeps all its crossings
  uint16_t* coverage;         // one counter a pixel column from first_column
  int32_t first_column;
  int32_t columns;
};

// Calls visit(upper point, lower point, upward) for each non-horizontal segment of f and its
// descendants, in sub-pixels.
template <typename Visit>
void for_each_frisket_edge(frisket_shape* f, Visit visit) {
  if (frisket_has_polygon(f)) {
    uint16_t token = lock_frisket_shape(f);
    const frisket_point* p = frisket_points(f);
    for (int16_t i = 1; i <= f->last_point; i++) {
      // A horizontal segment meets no sample row at a single x, so it is left out; its neighbours'
      // ends still close the outline.
      if (p[i - 1].y == p[i].y) continue;
      bool upward = p[i].y < p[i - 1].y;
      const frisket_point& upper = upward ? p[i] : p[i - 1];
      const frisket_point& lower = upward ? p[i - 1] : p[i];
      visit(to_sub(upper.x), to_sub(upper.y), to_sub(lower.x), to_sub(lower.y), upward);
    }
    unlock_frisket_shape(f, token);
  }
  // Children are visited too, so holes and members meet in one set of crossings and the winding
  // rule combines them.
  for_each_frisket(&f->children, [&](frisket_shape* child) { for_each_frisket_edge(child, visit); });
}

// Counts an edge whose first sample row lies inside the rows, or that starts above row 0 and
// reaches it. count_frisket_edges makes the same test, so the edge array sized from that count
// fits every edge stored here.
bool edge_reaches_rows(sub_fixed upper_y, sub_fixed lower_y, int32_t sub_rows) {
  int32_t first = sub_ceil(upper_y);
  return (first >= 0 && first < sub_rows) || (first < 0 && lower_y >= 0);
}

void build_edges(frisket_shape* f, frisk_scan& s) {
  s.edge_count = 0;
  for_each_frisket_edge(f, [&](sub_fixed ux, sub_fixed uy, sub_fixed lx, sub_fixed ly, bool upward) {
    if (!edge_reaches_rows(uy, ly, s.sub_rows)) return;
    frisk_edge& e = s.edges[s.edge_count++];
    // An edge starting above the image enters at row 0, with x carried down to that row.
    int32_t first = std::max(sub_ceil(uy), 0);
    e.first_row = first;
    // The slope is in sub-pixels per sub-row: from (0, 0) to (4, 8) sub-pixels gives 0x8000, half
    // a sub-pixel a row.
    e.dx = ((lx - ux) << sub_shift) / (ly - uy);
    // x is moved from the upper end to the first sample row: with that slope, an upper end at y
    // 0.5 and x 0 starts at x 0.25 on row 1.
    e.x = ux + ((e.dx * ((sub_fixed(first) << sub_shift) - uy)) >> sub_shift);
    e.end_y = ly;
    e.upward = upward;
    e.next = s.buckets[first];
    s.buckets[first] = &e;
  });
}

void insertion_sort(frisk_crossing* c, int32_t count) {
  for (int32_t i = 1; i < count; i++) {
    frisk_crossing k = c[i];
    int32_t j = i - 1;
    for (; j >= 0 && c[j].column > k.column; j--) c[j + 1] = c[j];
    c[j + 1] = k;
  }
}

// Adds the sample sub-columns a <= c < b, clipped to the image and the coverage window, to their
// pixels' counters. From a = 5 to b = 14 with first_column 0, pixel 1 gets 3 (sub-columns 5 to 7),
// pixel 2 gets 4 and pixel 3 gets 2 (12 and 13), 9 in all.
void add_span(frisk_scan& s, int32_t a, int32_t b) {
  a = std::max({a, 0, s.first_column * 4});
  b = std::min({b, s.sub_columns, (s.first_column + s.columns) * 4});
  if (a >= b) return;
  int32_t first = (a >> 2) - s.first_column, last = ((b - 1) >> 2) - s.first_column;
  if (first == last) {
    s.coverage[first] = uint16_t(s.coverage[first] + (b - a));
    return;
  }
  s.coverage[first] = uint16_t(s.coverage[first] + 4 - (a & 3));
  for (int32_t c = first + 1; c < last; c++) s.coverage[c] = uint16_t(s.coverage[c] + 4);
  s.coverage[last] = uint16_t(s.coverage[last] + ((b - 1) & 3) + 1);
}

// Even-odd pairs crossings 0 with 1, 2 with 3 and so on. Nonzero counts a downward crossing +1 and
// an upward one -1, opening a span where the winding leaves 0 and closing it where it comes back.
void add_spans(frisk_scan& s, int32_t count, bool nonzero) {
  const frisk_crossing* c = s.crossings;
  if (!nonzero) {
    for (int32_t i = 0; i + 1 < count; i += 2) add_span(s, c[i].column, c[i + 1].column);
    return;
  }
  int32_t winding = 0, start = 0;
  for (int32_t i = 0; i < count; i++) {
    if (winding == 0) start = c[i].column;
    winding += c[i].upward ? -1 : 1;
    if (winding == 0) add_span(s, start, c[i].column);
  }
  // A winding not back at 0 after the last crossing still gets its open span, ending at that
  // crossing.
  if (winding != 0) add_span(s, start, c[count - 1].column);
}

// A run of fully covered pixels goes out as one run, while each partly covered pixel is written
// alone with its own count. Written counters are zeroed, so the next pixel row starts empty.
void flush_coverage_row(frisk_scan& s, mask_run_state* state, int32_t row) {
  for (int32_t i = 0; i < s.columns;) {
    uint16_t n = s.coverage[i];
    if (n == 0) {
      i++;
      continue;
    }
    int32_t run = 1;
    if (n >= full_coverage)
      while (i + run < s.columns && s.coverage[i + run] >= full_coverage) run++;
    write_mask_run(state, int16_t(s.first_column + i), int16_t(row), int16_t(run), int16_t(n));
    std::fill(s.coverage + i, s.coverage + i + run, 0);
    i += run;
  }
}

void scan_rows(frisk_scan& s, mask_run_state* state, bool nonzero) {
  frisk_edge* active = nullptr;
  for (int32_t row = 0; row < s.sub_rows; row++) {
    for (frisk_edge* e = s.buckets[row]; e;) {
      frisk_edge* next = e->next;
      e->next = active;
      active = e;
      e = next;
    }
    s.buckets[row] = nullptr;
    sub_fixed row_y = sub_fixed(row) << sub_shift;
    int32_t count = 0;
    for (frisk_edge** link = &active; *link;) {
      frisk_edge* e = *link;
      // An edge is dropped once its lower end is at or above the sample line. Since first rows are
      // taken by ceiling, a vertex shared by two edges is crossed by only one of them.
      if (e->end_y <= row_y) {
        *link = e->next;
        continue;
      }
      s.crossings[count++] = {sub_ceil(e->x), e->upward};
      link = &e->next;
    }
    if (count > 0) {
      count &= ~1;
      insertion_sort(s.crossings, count);
      add_spans(s, count, nonzero);
    }
    // After sub-rows 4r to 4r + 3, pixel row r has all 16 of its samples: sub-row 7 flushes row 1.
    if ((row & 3) == 3) flush_coverage_row(s, state, row >> 2);
    for (frisk_edge* e = active; e; e = e->next) e->x += e->dx;
  }
}

}  // namespace

int32_t count_frisket_edges(frisket_shape* f, int16_t height) {
  int32_t count = 0;
  for_each_frisket_edge(f, [&](sub_fixed, sub_fixed uy, sub_fixed, sub_fixed ly, bool) {
    count += edge_reaches_rows(uy, ly, 4 * int32_t(height));
  });
  return count;
}

// Mirrors the blocks scan_frisket allocates: a bucket pointer for each sub-row, an edge and a
// crossing for each edge plus 10, at most width + 2 coverage counters and a line of width pixels.
int32_t frisket_scan_bytes(int32_t edges, int16_t width, int16_t height) {
  return int32_t(sizeof(frisk_edge*)) * 4 * height + int32_t(sizeof(frisk_edge) + sizeof(frisk_crossing)) * (edges + 10) +
         2 * (width + 2) + 4 * width;
}

bool scan_frisket(frisket_shape* f, mask_run_state* state) {
  frisk_scan s{};
  s.sub_rows = 4 * int32_t(state->rows.height);
  s.sub_columns = 4 * int32_t(state->rows.width);
  // The frisket's columns, widened by a pixel each side.
  const long_rect& b = f->bounds;
  // Shifting the 16.16 bounds by 14 gives rounded sub-pixels, which are then widened by 4 on each
  // side.
  int32_t left = int32_t((int64_t(b.min.first) + 8192) >> 14) - 4;
  int32_t right = int32_t((int64_t(b.max.first) + 8192) >> 14) + 4;
  // Pixel columns run from floor(left / 4) to ceil(right / 4), clipped to the rows: bounds of 10
  // to 20 pixels give left 36 and right 84, so columns 9 to 21.
  int32_t first_column = std::max((left & ~3) / 4, 0);
  int32_t end_column = std::min(((right + 3) >> 2) + 1, int32_t(state->rows.width));
  if (first_column >= end_column) return true;  // no column of the rows to cover
  s.first_column = first_column;
  s.columns = end_column - first_column;
  int32_t edges = count_frisket_edges(f, state->rows.height);
  s.coverage = reinterpret_cast<uint16_t*>(NewPtrClear(Size(2) * s.columns));
  s.buckets = reinterpret_cast<frisk_edge**>(NewPtrClear(Size(sizeof(frisk_edge*)) * s.sub_rows));
  s.edges = reinterpret_cast<frisk_edge*>(NewPtr(Size(sizeof(frisk_edge)) * (edges + 10)));
  s.crossings = reinterpret_cast<frisk_crossing*>(NewPtr(Size(sizeof(frisk_crossing)) * (edges + 10)));
  state->line = reinterpret_cast<uint32_t*>(NewPtr(Size(4) * state->rows.width));
  // Without every block, nothing is scanned and false comes back; whatever was obtained is still
  // freed below.
  bool ready = s.coverage && s.buckets && s.edges && s.crossings && state->line;
  if (ready) {
    build_edges(f, s);
    scan_rows(s, state, f->flags & frisket_nonzero_winding);
  }
  for (void* block : {static_cast<void*>(s.coverage), static_cast<void*>(s.buckets), static_cast<void*>(s.edges),
                      static_cast<void*>(s.crossings), static_cast<void*>(state->line)})
    if (block) DisposePtr(static_cast<Ptr>(block));
  state->line = nullptr;
  return ready;
}
