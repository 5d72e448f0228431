/*
 * Scanline flood fill over a one-bit-a-pixel map. flood_fill marks the seed's run on its row, then
 * pops spans from a fixed stack and searches each one, pushing child spans onward and back. A
 * one-row pixel cache serves the reads of a span. alloc_fill_maps must run first to supply the map
 * and the stack, and free_fill_maps releases them. The map and bounds left behind drive
 * mark_matching_pixels, apply_fill_map_mask and the map fillers.
 */
#include "effects/fill/flood_fill.h"

#include <algorithm>
#include <cstring>

#include "effects/effect_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_services.h"
#include "shell/dialog_helpers.h"
#include "shell/progress.h"
#include "toolbox/dialogs.h"
#include "toolbox/events/events.h"
#include "toolbox/memory.h"
#include "toolbox/windows.h"

fill_state_record fill_state;
int16_t fill_match_mode = match_colour_range;

namespace {

// Marks the cache as holding no row, or no last column.
constexpr uint16_t cache_none = 65535;
// Slack for the memory check: tiles are purged when the tile store can free at least the shortage
// less this many bytes.
constexpr Size purge_allowance = 64000;
// Command-period is looked for once in this many spans: the look pumps the host's input.
constexpr uint32_t cancel_check_spans = 256;

// left..right are the columns where new runs may start on row; parent_left..parent_right are the
// parent run widened by one; direction is +1 downward, -1 upward.
struct fill_span {
  int16_t left, right, parent_left, parent_right, row, direction;
};

fill_span* stack_base = nullptr;
int32_t stack_depth = 0;
// The match_mask_above test: any mask byte above 0 matches.
const int16_t mask_threshold = 0;

// The run of one row last read, narrowed without reading when a request lies inside it.
struct row_cache {
  uint32_t* buffer = nullptr;
  // Points at the pixel of column first inside buffer; it moves forward when the cache narrows.
  const uint32_t* first_pixel = nullptr;
  uint16_t row = cache_none;
  int16_t first = 0;
  // The column of the last pixel held, or cache_none before any load.
  uint16_t last = cache_none;
};
row_cache cache;

void open_fill_row_cache() {
  const int32_t width = fill_state.limits.right - fill_state.limits.left;
  // Reset first, so a failed or skipped allocation leaves an empty cache.
  cache = {};
  // With width 0, or when NewPtr fails, buffer stays null, loads do nothing, and every read falls
  // through to get_pixel_wrapped.
  if (width > 0) cache.buffer = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
}

void close_fill_row_cache() {
  if (cache.buffer) DisposePtr(reinterpret_cast<Ptr>(cache.buffer));
  cache = {};
}

bool cache_holds(int16_t y, int16_t x1, int16_t x2) {
  // Row y must be cached and x1..x2 must lie inside first..last.
  return cache.row == uint16_t(y) && cache.last != cache_none && cache.first <= x1 && x2 <= int16_t(cache.last);
}

void load_fill_row_cache(int16_t x1, int16_t y, int16_t x2) {
  if (x2 < x1 || cache.buffer == nullptr) return;
  if (cache_holds(y, x1, x2)) {
    // Narrowing without reading: with 10..50 cached, a request for 20..30 advances first_pixel by
    // 10, and the cache then holds only 20..30.
    cache.first_pixel += x1 - cache.first;
  } else {
    // Reads x2 - x1 + 1 pixels starting at column x1.
    read_pixel_row(&fill_state.image->image_grid, y, x1, int16_t(x2 - x1 + 1), cache.buffer);
    cache.first_pixel = cache.buffer;
    cache.row = uint16_t(y);
  }
  cache.first = x1;
  cache.last = uint16_t(x2);
}

uint32_t fill_pixel(int16_t x, int16_t y) {
  // A pixel outside the cached run is read directly.
  if (cache_holds(y, x, x)) return cache.first_pixel[x - cache.first];
  return get_pixel_wrapped(fill_state.image, x, y);
}

// Bytes of row y start at y * map_row_bytes; column x is in byte x / 8.
uint8_t* map_byte(int16_t x, int16_t y) { return fill_state.map + int32_t(y) * fill_state.map_row_bytes + (x >> 3); }
bool marked(int16_t x, int16_t y) { return (*map_byte(x, y) >> (x & 7)) & 1; }

void mark_fill_pixel(int16_t x, int16_t y) {
  *map_byte(x, y) |= uint8_t(1u << (x & 7));
  // Bounds grow to take in the pixel; right and bottom stay exclusive.
  Rect& b = fill_state.bounds;
  b.left = std::min(b.left, x);
  b.right = std::max(b.right, int16_t(x + 1));
  b.top = std::min(b.top, y);
  b.bottom = std::max(b.bottom, int16_t(y + 1));
}

bool fill_pixel_matches(int16_t x, int16_t y) {
  // A marked pixel never matches again, so each pixel is marked once and the search ends.
  if (marked(x, y)) return false;
  const uint32_t p = fill_pixel(x, y);
  switch (fill_match_mode) {
    case match_exact_colour: return (p & 0x00FF'FFFFu) == fill_state.seed_colour;
    case match_colour_range: return effect_hooks.color_in_range(p);
    case match_mask_above: return int16_t(p >> 24) > mask_threshold;
    case match_exact_mask: return (p & 0xFF00'0000u) == fill_state.seed_mask;
    default: return false;
  }
}

void push_fill_span(int16_t l, int16_t r, int16_t pl, int16_t pr, int16_t y, int16_t d) {
  // When the stack is full the span is dropped and overflow is set; the fill is then left
  // incomplete.
  if (stack_depth >= fill_stack_entries) {
    fill_state.overflow = 1;
    return;
  }
  stack_base[stack_depth++] = {l, r, pl, pr, y, d};
}

// The spans a finished run (l..r on row y) leaves to search: onward in its direction, and back
// where it reaches beyond its parent.
void push_child_spans(int16_t d, int16_t pl, int16_t pr, int16_t l, int16_t r, int16_t y) {
  // The run is searched on the next row in the same direction; l - 1..r + 1 becomes its parent
  // range.
  push_fill_span(l, r, int16_t(l - 1), int16_t(r + 1), int16_t(y + d), d);
  // A run reaching past its parent's right edge sends the excess back. For example, with a parent
  // run of 10..20 (pl 9, pr 21), a child run of 5..30 pushes 22..30 and 5..8 back onto the
  // parent's row.
  if (pr < r) push_fill_span(int16_t(pr + 1), r, int16_t(l - 1), int16_t(r + 1), int16_t(y - d), int16_t(-d));
  if (l < pl) push_fill_span(l, int16_t(pl - 1), int16_t(l - 1), int16_t(r + 1), int16_t(y - d), int16_t(-d));
}

// Marks matching pixels leftwards from x on row y; the leftmost column marked (x + 1 when none).
int16_t mark_leftwards(int16_t x, int16_t y) {
  const int16_t L = fill_state.limits.left;
  // Caches from the left limit to x; when x is below the limit, the load does nothing and the loop
  // marks nothing.
  load_fill_row_cache(L, y, x);
  while (x >= L && fill_pixel_matches(x, y)) mark_fill_pixel(x--, y);
  return int16_t(x + 1);
}

// Searches one span: it extends a matching left end leftwards, then scans right to the limit,
// marking runs and pushing child spans as each run ends.
void search_span(const fill_span& span) {
  const int16_t R = fill_state.limits.right, y = span.row, d = span.direction;
  int16_t l = span.left;
  int16_t x = int16_t(l + 1);
  bool inside = fill_pixel_matches(l, y);
  if (inside) {
    mark_fill_pixel(l, y);
    // A run that starts at the span's left edge may reach further left; l becomes its first
    // column.
    l = mark_leftwards(int16_t(l - 1), y);
  }
  // This load replaces the left part that mark_leftwards cached, covering x to the right limit.
  load_fill_row_cache(x, y, int16_t(R - 1));
  for (; x < R; ++x) {
    if (inside) {
      if (fill_pixel_matches(x, y)) {
        mark_fill_pixel(x, y);
      } else {
        push_child_spans(d, span.parent_left, span.parent_right, l, int16_t(x - 1), y);
        inside = false;
      }
    } else {
      // New runs start only up to span.right; a run already under way goes on past it to the
      // limit.
      if (x > span.right) return;
      if (fill_pixel_matches(x, y)) {
        mark_fill_pixel(x, y);
        l = x;
        inside = true;
      }
    }
  }
  // A run that reached the right limit has not yet pushed its children.
  if (inside) push_child_spans(d, span.parent_left, span.parent_right, l, int16_t(x - 1), y);
}

}  // namespace

void set_fill_region_to_image() {
  fill_match_mode = match_colour_range;
  fill_state.image = fill_state.document = current_document;
  // Rect order is top, left, bottom, right. With no document the limits are empty.
  fill_state.limits = current_document ? Rect{0, 0, current_document->height, current_document->width} : Rect{};
}

bool alloc_fill_maps() {
  image_record* image = fill_state.image;
  // One bit a pixel rounded up: a width of 100 needs 13 bytes a row.
  const int32_t row_bytes = (int32_t(image->width) + 7) / 8;
  const Size map_size = Size(row_bytes) * image->height;
  // The memory the map and the head room need beyond what is free.
  const Size shortage = map_size + fill_head_room - FreeMem();
  if (shortage > 0) {
    if (tile_free_bytes() < shortage - purge_allowance) return false;
    purge_tiles(shortage);
  }
  // At least 1 byte, so an empty image still gets a map pointer.
  auto* map = reinterpret_cast<uint8_t*>(NewPtr(std::max<Size>(map_size, 1)));
  if (map == nullptr) return false;
  auto* stack = reinterpret_cast<fill_span*>(NewPtr(fill_stack_bytes));
  if (stack == nullptr) {
    // The map is freed again, so a failure keeps nothing.
    DisposePtr(reinterpret_cast<Ptr>(map));
    return false;
  }
  // Every pixel starts unmarked.
  std::memset(map, 0, size_t(map_size));
  fill_state.map = map;
  fill_state.map_row_bytes = row_bytes;
  stack_base = stack;
  stack_depth = 0;
  return true;
}

void free_fill_maps() {
  if (fill_state.map) DisposePtr(reinterpret_cast<Ptr>(fill_state.map));
  if (stack_base) DisposePtr(reinterpret_cast<Ptr>(stack_base));
  fill_state.map = nullptr;
  stack_base = nullptr;
  stack_depth = 0;
}

void flood_fill(int16_t x0, int16_t y0) {
  fill_state_record& s = fill_state;
  const uint32_t seed = get_pixel_wrapped(s.image, x0, y0);
  s.seed_colour = seed & 0x00FF'FFFFu;
  s.seed_mask = seed & 0xFF00'0000u;
  s.overflow = 0;
  // Bounds start as the seed pixel alone.
  s.bounds = {y0, x0, int16_t(y0 + 1), int16_t(x0 + 1)};
  const int16_t R = s.limits.right;

  open_fill_row_cache();
  load_fill_row_cache(x0, y0, int16_t(R - 1));
  int16_t x = x0;
  while (x < R && fill_pixel_matches(x, y0)) mark_fill_pixel(x++, y0);
  const int16_t r = int16_t(x - 1);
  const int16_t l = mark_leftwards(int16_t(x0 - 1), y0);
  // The row below and the row above are each seeded with the run as its own parent range.
  push_fill_span(l, r, l, r, int16_t(y0 + 1), 1);
  push_fill_span(l, r, l, r, int16_t(y0 - 1), -1);

  const uint32_t start = TickCount();
  progress.cancelled = 0;
  DialogPtr wait = nullptr;
  for (uint32_t spans = 0; stack_depth > 0; ++spans) {
    // The check runs on the first span and then once every 256 spans.
    if (spans % cancel_check_spans == 0 && user_cancelled()) break;
    // After 120 ticks a wait dialog is put up, at most once.
    if (wait == nullptr && TickCount() - start > fill_wait_ticks) {
      if ((wait = new_dialog_centred_half(fill_wait_dialog, nullptr, in_front_of_all))) {
        ShowWindow(wait);
        DrawDialog(wait);
      }
    }
    // The last span pushed is taken first.
    const fill_span span = stack_base[--stack_depth];
    // Spans above or below the limits are dropped there.
    if (span.row < s.limits.top || span.row >= s.limits.bottom) continue;
    search_span(span);
  }
  if (wait) DisposeDialog(wait);
  // Only the cache goes; the map and the stack stay for the fillers until free_fill_maps.
  close_fill_row_cache();
}

void mark_matching_pixels() {
  fill_state_record& s = fill_state;
  const int16_t width = int16_t(s.bounds.right - s.bounds.left);
  // Empty bounds mark nothing.
  if (width <= 0) return;
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(width) * 4));
  if (row == nullptr) return;
  // The copy keeps the loop's rectangle fixed while mark_fill_pixel updates s.bounds; every mark
  // lies inside it.
  const Rect b = s.bounds;
  for (int16_t y = b.top; y < b.bottom; ++y) {
    read_pixel_row(&s.image->image_grid, y, b.left, width, row);
    for (int16_t i = 0; i < width; ++i)
      if (effect_hooks.color_in_range(row[i])) mark_fill_pixel(int16_t(b.left + i), y);
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
}

bool apply_fill_map_mask() {
  fill_state_record& s = fill_state;
  // A buffer of a full image row holds any run.
  auto* row = reinterpret_cast<uint32_t*>(NewPtr(Size(std::max<int16_t>(s.image->width, 1)) * 4));
  if (row == nullptr) return false;
  const Rect b = s.bounds;
  for (int16_t y = b.top; y < b.bottom; ++y) {
    const uint8_t* map_row = fill_map_row(y);
    for (int16_t x = b.left; x < b.right;) {
      if (!fill_map_test(map_row, x)) {
        ++x;
        continue;
      }
      int16_t end = x;
      while (end < b.right && fill_map_test(map_row, end)) ++end;
      const int16_t n = int16_t(end - x);
      read_pixel_row(&s.image->image_grid, y, x, n, row);
      // Only the mask byte is cleared; the colour bytes are written back unchanged.
      for (int16_t i = 0; i < n; ++i) row[i] &= 0x00FF'FFFFu;
      write_pixel_row(&s.image->image_grid, y, x, n, row);
      x = end;
    }
  }
  DisposePtr(reinterpret_cast<Ptr>(row));
  return true;
}
