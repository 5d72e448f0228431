/*
 * Builds the current pen's dab table: count_steps turns the pen's size and angle ranges into step
 * counts, each (angle, size) step gets a set from build_dab_set, and each set holds one mask per
 * sub-pixel phase. A mask is rasterised into a square byte grid by fill_dab_coverage and
 * run-length coded by pack_dab_grid. As sets are made, the largest mask height and width are
 * gathered; once the whole table exists they size the scratch blocks. Any failure goes through one
 * path that frees every set built so far and reports out of memory, and saved_pen is copied from
 * the pen only after a full success.
 */
#include "brush/dab_tables.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "brush/brush_services.h"
#include "brush/dab_memory.h"
#include "shell/fixed_math.h"
#include "shell/messages.h"
#include "shell/resource_ids.h"
#include "toolbox/cursors.h"
#include "toolbox/fixmath.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

// Written only when a whole table has been built; make_dab_scratch sizes its blocks from these
// two.
int16_t max_dab_height = 0;
int16_t max_dab_width = 0;
dab_scratch_blocks dab_scratch = {};
Handle installed_packed_brush = nullptr;
Fixed pattern_reference_size = 0;
Fixed pattern_scale = 0;

namespace {

constexpr Fixed one = 0x10000;
constexpr Fixed smallest_angle_step = 2288;  // 2 degrees
constexpr Fixed soft_edge_k = 6 * one;
constexpr Fixed own_soft_edge_below = 334233;  // 5.1 pixels: a set this small uses k = its size
constexpr int16_t message_out_of_memory = 11;
constexpr int16_t message_no_captured_dab = 292;

// round(q) of a Fixed quotient, as a whole number of steps.
int64_t rounded_steps(Fixed q) { return (int64_t(q) + 0x8000) >> 16; }

// The cursor is left as it was when the resource is missing or its data cannot be read.
void show_watch_cursor() {
  static Cursor watch;
  Handle h = GetResource(four_cc("CURS"), watch_cursor);
  if (h && *h && cursor_from_curs_data(reinterpret_cast<const Byte*>(*h), size_t(GetHandleSize(h)), &watch))
    SetCursor(&watch);
}


// The table's steps: sizes spread evenly in log space from min_size to max_size, angles from
// angle over angle_range.
struct table_steps {
  int64_t sizes = 1;
  Fixed growth = one;
  int64_t angles = 1;
  Fixed angle_increment = 0;
};

// Sizes grow geometrically. For example, min 4, max 16 and step 2 give a log range of ln 4 over ln
// 2, so n = 2, three sizes and growth exp(ln 4 / 2) = 2: 4, 8, 16.
table_steps count_steps(const pen_record& pen) {
  table_steps s;
  // A size_step of 1.0 or less has no step count: such a pen gets its minimum size alone.
  if (pen.min_size != pen.max_size && pen.size_step > one) {
    int64_t range = int64_t(fixed_log(pen.max_size)) - fixed_log(pen.min_size);
    // The difference of two logs can leave Fixed range, so it is saturated before the division.
    int64_t n = rounded_steps(fixed_div(saturate_fixed(range), fixed_log(pen.size_step)));
    if (n > 0) {
      s.sizes = n + 1;
      // For n above INT16_MAX, n << 16 would not fit a Fixed, so growth stays one; such a count
      // already exceeds the table limit, and the build fails.
      if (n <= INT16_MAX) s.growth = fixed_exp(fixed_div(saturate_fixed(range), Fixed(n << 16)));
    }
  }
  if (pen.angle_range > 0) {
    Fixed step = std::max(pen.angle_step, smallest_angle_step);
    // An angle range of 90 degrees with the smallest step gives n = 45, 46 angles and an increment
    // of exactly 2 degrees.
    int64_t n = rounded_steps(fixed_div(pen.angle_range, step));
    if (n > 0) {
      s.angles = n + 1;
      if (n <= INT16_MAX) s.angle_increment = fixed_div(pen.angle_range, Fixed(n << 16));
    }
  }
  return s;
}

// Reads the header of every phase mask, n x n of them, so each mask of the set must already exist.
void raise_max_dab_extent(const dab_set_record* set, int16_t* height, int16_t* width) {
  for (int k = 0; k < set->phase_count * set->phase_count; ++k) {
    auto* dab = reinterpret_cast<const dab_record*>(*set->masks[k]);
    *height = std::max(*height, dab->height);
    *width = std::max(*width, dab->width);
  }
}

// The first column from i on whose byte is zero (want_zero) or non-zero, or width. Eight bytes
// are looked at a time: a dab's rows are long stretches of either.
template <bool want_zero>
int next_column(const uint8_t* row, int i, int width) {
  constexpr uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  // The word scan is only correct where the lowest bit is the byte first in memory; elsewhere only
  // the byte loop below runs.
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= width; i += 8) {
      uint64_t w;
      std::memcpy(&w, row + i, 8);
      // Zero bytes flagged by their high bit; the lowest flag is always a true zero byte.
      const uint64_t found = want_zero ? (w - ones) & ~w & highs : w;
      if (found != 0) return i + std::countr_zero(found) / 8;
    }
  }
  while (i < width && (row[i] == 0) != want_zero) ++i;
  return i;
}

// Calls visit (first column, length) for each maximal stretch of non-zero coverage of a row.
template <class Visit>
void for_each_run(const uint8_t* row, int width, Visit visit) {
  // For a row 0 5 7 0 0 9, visit gets (1, 2) and then (5, 1).
  for (int i = next_column<false>(row, 0, width); i < width; i = next_column<false>(row, i, width)) {
    const int start = i;
    i = next_column<true>(row, i, width);
    visit(start, i - start);
  }
}

// A length of 3 stores 6 + 3 + 1 = 10 bytes; a length of 4 also takes 10.
Size stored_run_size(int length) { return Size(sizeof(dab_run)) + length + (length & 1); }

}  // namespace

void discard_dab_table(pen_record& pen) {
  // The sets are the table's own even when they came from a packed brush: they were copied.
  if (installed_packed_brush) {
    DisposeHandle(installed_packed_brush);
    installed_packed_brush = nullptr;
  }
  if (pen.dab_table) {
    for (int k = 0; k < pen.dab_set_count; ++k) free_dab_set(pen.dab_table[k]);
    DisposePtr(reinterpret_cast<Ptr>(pen.dab_table));
  }
  // Reset even when the pen had no table, so the count never outlives the pointer.
  pen.dab_table = nullptr;
  pen.dab_set_count = 0;
}

void free_dab_scratch() {
  for (void* block : {static_cast<void*>(dab_scratch.pixels), static_cast<void*>(dab_scratch.row),
                      static_cast<void*>(dab_scratch.coverage)})
    if (block) DisposePtr(static_cast<Ptr>(block));
  dab_scratch = {};
}

int dab_phase_count(Fixed size) {
  if (size < 2 * one) return 8;
  if (size < 10 * one) return 4;
  if (size < 30 * one) return 2;
  return 1;
}

// Works in two passes: the first finds every run and the exact record size, so one handle of that
// size is made, and the second writes the header, row table and runs into it.
Handle pack_dab_grid(const uint8_t* grid, int16_t height, int16_t width, int row_bytes,
                     int16_t origin_row, int16_t origin_column, Fixed size, Fixed x_phase,
                     Fixed y_phase, int16_t profile) {
  // The runs of every row, found once, and the first run of each row; kept from dab to dab.
  struct found_run {
    int start, length;
  };
  thread_local std::vector<found_run> runs;
  thread_local std::vector<size_t> row_firsts;
  runs.clear();
  // height + 1 entries: the extra one marks where the last row's runs end.
  row_firsts.resize(size_t(height) + 1);
  Size total = Size(sizeof(dab_record)) + Size(sizeof(dab_row_entry)) * (height + 1);
  uint32_t coverage_bytes = 0;
  for (int j = 0; j < height; ++j) {
    row_firsts[size_t(j)] = runs.size();
    for_each_run(grid + ptrdiff_t(j) * row_bytes, width, [&](int start, int length) {
      runs.push_back({start, length});
      total += stored_run_size(length);
      coverage_bytes += uint32_t(length);
    });
  }
  row_firsts[size_t(height)] = runs.size();
  // Room is made before the handle is asked for, and nothing is allocated between filling the
  // header and the last run.
  if (!make_room_for_dab(total)) return nullptr;
  Handle h = NewHandle(total);
  if (!h) return nullptr;

  auto* dab = reinterpret_cast<dab_record*>(*h);
  *dab = {height, width, origin_row, origin_column, coverage_bytes, size, x_phase, y_phase, profile};
  dab_row_entry* rows = dab_rows(dab);
  auto* base = reinterpret_cast<uint8_t*>(*h);
  uint32_t offset = uint32_t(sizeof(dab_record) + sizeof(dab_row_entry) * size_t(height + 1));
  for (int j = 0; j < height; ++j) {
    const uint8_t* row = grid + ptrdiff_t(j) * row_bytes;
    const size_t first = row_firsts[size_t(j)], end = row_firsts[size_t(j) + 1];
    // A row with no runs gets an offset that has not advanced, which is where the next row's runs
    // begin.
    rows[j] = {offset, int16_t(end - first)};
    for (size_t k = first; k < end; ++k) {
      const auto [start, length] = runs[k];
      auto* run = reinterpret_cast<dab_run*>(base + offset);
      *run = {int16_t(stored_run_size(length)), int16_t(start), int16_t(length)};
      uint8_t* bytes = base + offset + sizeof(dab_run);
      std::copy(row + start, row + start + length, bytes);
      if (length & 1) bytes[length] = 0;
      offset += uint32_t(stored_run_size(length));
    }
  }
  // offset now equals total, so the closing entry holds the record's size, as the row layout
  // requires.
  rows[height] = {offset, 0};
  return h;
}

Handle make_dab_mask(Fixed size, Fixed angle, Fixed x_offset, Fixed y_offset, const pen_record& pen,
                     const uint8_t* soft_edges) {
  // A one-pixel pen is checked before a point-pattern pen; neither goes through the coverage grid.
  if (pen.dab_flags & dab_one_pixel) return make_pixel_dab(size, angle, x_offset, y_offset, pen);
  if (pen.dab_flags & dab_point_pattern)
    return brush_services.make_pattern_dab(size, x_offset, y_offset, pen, pattern_scale);
  int side = dab_mask_side(size);
  if (side == 0) return nullptr;
  Size bytes = Size(side) * side;
  if (!make_room_for_dab(bytes)) return nullptr;
  auto* grid = reinterpret_cast<uint8_t*>(NewPtr(bytes));
  if (!grid) return nullptr;
  // With size 3.5, side is 10 and origin 5, so the centre lies at 5 plus the phase offsets, two
  // pixels clear of the widest extent.
  int16_t origin = int16_t((size >> 16) + 2);
  Handle mask = nullptr;
  if (fill_dab_coverage(grid, side, side, side, size, angle, (Fixed(origin) << 16) + x_offset,
                        (Fixed(origin) << 16) + y_offset, pen, soft_edges))
    mask = pack_dab_grid(grid, int16_t(side), int16_t(side), side, origin, origin, size, x_offset,
                         y_offset, pen.profile);
  // The grid is freed whether or not packing succeeded.
  DisposePtr(reinterpret_cast<Ptr>(grid));
  return mask;
}

dab_set_record* build_dab_set(Fixed size, Fixed angle, const pen_record& pen, int n,
                              const uint8_t* soft_edges) {
  // Cleared so that the masks not yet made are null and free_dab_set can dispose a partly built
  // set.
  auto* set = reinterpret_cast<dab_set_record*>(NewPtrClear(sizeof(dab_set_record)));
  if (!set) return nullptr;
  set->size = size;
  set->profile = uint16_t(pen.profile);
  set->phase_count = uint16_t(n);
  // The set's transform is only filled when the table has several angle steps; otherwise it stays
  // zero.
  if (pen.angle_steps > 1) dab_forward_transform(pen, angle, set->transform);

  soft_edge_table own_soft_edges;
  // Small soft-edge dabs use an edge table made with k equal to their own size instead of the
  // shared one made with k = 6.
  if (pen.profile == profile_soft_edge && size < own_soft_edge_below) {
    fill_soft_edge_table(own_soft_edges, size);
    soft_edges = own_soft_edges;
  }
  // With n = 4 the centres are offset by 0, 0.25, 0.5 and 0.75 on each axis; the masks are stored
  // y phase major.
  Fixed phase = FixRatio(1, int16_t(n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      Handle mask = make_dab_mask(size, angle, i * phase, j * phase, pen, soft_edges);
      if (!mask) {
        free_dab_set(set);
        return nullptr;
      }
      set->masks[j * n + i] = mask;
    }
  return set;
}

void free_dab_set(dab_set_record* set) {
  if (!set) return;
  for (int k = 0; k < set->phase_count * set->phase_count; ++k)
    if (set->masks[k]) DisposeHandle(set->masks[k]);
  DisposePtr(reinterpret_cast<Ptr>(set));
}

bool make_dab_scratch() {
  free_dab_scratch();
  Size pixels = Size(max_dab_width) * max_dab_height * 4;
  // Tile buffers are released for the largest block before any of the three is asked for.
  release_tiles_for(pixels);
  dab_scratch.pixels = reinterpret_cast<uint32_t*>(NewPtr(pixels));
  dab_scratch.row = reinterpret_cast<uint32_t*>(NewPtr(Size(max_dab_width) * 4));
  dab_scratch.coverage = reinterpret_cast<uint8_t*>(NewPtr(max_dab_width));
  if (dab_scratch.pixels && dab_scratch.row && dab_scratch.coverage) return true;
  // A partial set of blocks is never kept.
  free_dab_scratch();
  return false;
}

void build_dab_table(pen_record& pen) {
  // A captured-dab pen is only rejected when it is not also a point-pattern pen.
  if ((pen.dab_flags & dab_captured) && !(pen.dab_flags & dab_point_pattern) &&
      !captured_dab_exists()) {
    report_error(message_no_captured_dab);
    return;
  }
  // The pattern path is taken only when load_point_pattern has been replaced in brush_services.
  bool pattern = (pen.dab_flags & dab_point_pattern) &&
                 !still_default(brush_services, &brush_service_procs::load_point_pattern);
  if (pattern) {
    brush_services.load_point_pattern();
    int64_t logs = int64_t(fixed_log(pen.min_size)) + fixed_log(pen.max_size);
    // The mean of the two logs gives the geometric mean: sizes 4 and 16 give 8.
    pattern_reference_size = fixed_exp(saturate_fixed(logs / 2));
  }
  show_watch_cursor();
  // The old table goes first, so the build never holds two tables at once.
  discard_dab_table(pen);

  int built = 0;
  // Everything built so far is disposed, the pen is left without a table and saved_pen made to
  // differ from it, so that the next stroke asks for a build.
  auto fail = [&] {
    for (int k = 0; k < built; ++k) free_dab_set(pen.dab_table[k]);
    if (pen.dab_table) DisposePtr(reinterpret_cast<Ptr>(pen.dab_table));
    pen.dab_table = nullptr;
    pen.dab_set_count = 0;
    // Zeroing the two sizes makes saved_pen differ from any pen with a table.
    saved_pen.min_size = 0;
    saved_pen.max_size = 0;
    report_error(message_out_of_memory);
    SetCursor(&arrow_cursor);
    if (pattern) brush_services.free_point_pattern();
  };

  table_steps steps = count_steps(pen);
  // dab_set_count is 16 bits: a table of more entries cannot be held.
  if (steps.sizes * steps.angles > INT16_MAX) return fail();
  int count = int(steps.sizes * steps.angles);
  pen.dab_table = reinterpret_cast<dab_set_record**>(NewPtr(Size(count) * Size(sizeof(dab_set_record*))));
  if (!pen.dab_table) return fail();
  pen.dab_set_count = int16_t(count);
  pen.size_steps = int16_t(steps.sizes);
  pen.angle_steps = int16_t(steps.angles);

  soft_edge_table soft_edge_values;
  const uint8_t* soft_edges = nullptr;
  if (pen.profile == profile_soft_edge) {
    fill_soft_edge_table(soft_edge_values, soft_edge_k);
    soft_edges = soft_edge_values;
  }

  int16_t height = 0, width = 0;
  for (int a = 0; a < steps.angles; ++a) {
    Fixed angle = saturate_fixed(int64_t(pen.angle) + int64_t(a) * steps.angle_increment);
    // The pen's transforms are set for each angle before its sets are built, since the coverage
    // fill reads the pen's inverse_transform.
    dab_inverse_transform(pen, angle, pen.inverse_transform);
    dab_forward_transform(pen, angle, pen.forward_transform);
    Fixed size = pen.min_size;
    // Sizes are multiplied step by step, so rounding can leave the last size a little off
    // max_size.
    for (int s = 0; s < steps.sizes; ++s, size = fixed_mul(size, steps.growth)) {
      int n = dab_phase_count(size);
      if (pattern) {
        // Pattern dabs always get four phases per axis, and pattern_scale is the current size over
        // the reference size.
        n = 4;
        pattern_scale = fixed_div(size, pattern_reference_size);
      }
      dab_set_record* set = build_dab_set(size, angle, pen, n, soft_edges);
      if (!set) return fail();
      pen.dab_table[built++] = set;
      raise_max_dab_extent(set, &height, &width);
    }
  }
  SetCursor(&arrow_cursor);
  max_dab_height = height;
  max_dab_width = width;
  if (!make_dab_scratch()) return fail();
  // Copied only after every set and the scratch blocks exist, so saved_pen matches only a pen with
  // a complete table.
  saved_pen = pen;
  if (pattern) brush_services.free_point_pattern();
}
