/*
 * Scan-converts a shape's fill or stroke into anti-aliased coverage using 4 x 4 samples per pixel.
 * Cubic segments are flattened into straight edges held in a growable, locked handle; each edge is
 * linked into the bucket of the first sub-row it crosses. scan walks the sub-rows, moving bucketed
 * edges into an active list, turning each sub-row's crossings into sample counts per pixel column
 * by nonzero winding or even-odd, and after every fourth sub-row writes the counts as spans. The
 * buffers are made once by init_shape_renderer; render_shape resets the shared render state and
 * buckets before any edge is added, and stroke_edges feeds edges back through add_render_edge
 * while a render is in progress.
 */
#include "masks/shape_render/shape_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagestore/composite/composite_method.h"
#include "imagestore/tiles/tile_store.h"
#include "masks/frisket_state.h"
#include "masks/shape_geometry/cubic_flattening.h"
#include "masks/shape_geometry/shape_bounds.h"
#include "masks/shape_geometry/stroke_outline.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

int32_t shape_renderer_setting = 0;

namespace {

// Four sub-rows for each of up to shape_render_side pixel rows, so render_shape refuses taller
// destinations.
constexpr int32_t sub_rows_room = shape_render_side * 4;
constexpr int32_t first_edge_room = 2048;
constexpr int32_t edge_growth = 512;
constexpr int32_t source_row_room = 2048;
// Ends bucket and active lists; edge indices must stay below this 24-bit value.
constexpr uint32_t no_edge = 0xFFFFFF;
constexpr uint32_t upward_bit = 0x80000000u;
constexpr Fixed fill_tolerance = 16384;  // a quarter pixel
constexpr int16_t full_count = 16;        // 4 x 4 samples

// One edge of the outline. Coordinates are 16.16 sub-sample units relative to the area, kept in
// 64 bits so that outlines far outside the area keep their slopes.
struct shape_edge {
  // Bits 24-30 are never set; every rewrite of link keeps bit 31 and replaces the low 24 bits.
  uint32_t link;  // next edge in the bucket or active list (low 24 bits); bit 31 upward
  int64_t x;      // at the current sub-row
  int64_t dx;     // per sub-row
  int64_t y_end;  // the edge takes part in sub-row r while r * 65536 < y_end
};

struct crossing {
  int32_t x;
  bool upward;
};

// The buffers, made once.
uint32_t* buckets = nullptr;
// Locked except while it is resized, so pointers from edges() stay valid between growths.
Handle edge_block = nullptr;
int32_t edge_room = 0;
// Samples covered in each pixel column of the current pixel row, 0 to 16; flush_row clears it.
uint16_t* counts = nullptr;
// Reused between spans: source_filled tracks how many leading entries already hold the colour.
uint32_t* source_row = nullptr;
std::vector<crossing> crossings;

// The render in progress.
struct render_state {
  Fixed area_left, area_top;  // 16.16 document pixels
  // At least 1, so the division in sub_x and sub_y is never by zero.
  int16_t scale;
  int32_t sub_rows;
  int32_t sub_columns;
  int16_t rows, columns;
  uint32_t* destination;
  int16_t stride;
  Rect destination_rect;
  uint32_t colour;
  bool even_odd;
  bool direct;
  int32_t edge_count;
  bool edges_failed;
  // Reset to 0 with the whole state, so each render refills the colour before its first composite.
  int16_t source_filled;
} state;

// SetHandleSize can move the block, so callers must call this again after growing rather than keep
// an old pointer.
shape_edge* edges() { return reinterpret_cast<shape_edge*>(*edge_block); }

// A document point in 16.16 sub-sample units of the area.
int64_t sub_x(Fixed x) { return (int64_t(x) - state.area_left) / state.scale * 4; }
int64_t sub_y(Fixed y) { return (int64_t(y) - state.area_top) / state.scale * 4; }

bool grow_edge_table() {
  const int32_t room = edge_room + edge_growth;
  const Size bytes = Size(room) * Size(sizeof(shape_edge));
  HUnlock(edge_block);
  // ensure_memory must succeed before the resize is tried; the handle is relocked whether or not
  // it grew.
  const bool grown = ensure_memory(bytes) && (SetHandleSize(edge_block, bytes), MemError() == noErr);
  HLock(edge_block);
  if (grown) edge_room = room;
  return grown;
}

// An edge between two points in sub-sample units; horizontal ones and those outside the rows are
// left out. Once the table could not grow, no edge is taken for the rest of the render.
void add_edge(int64_t px, int64_t py, int64_t qx, int64_t qy, bool reversed) {
  if (state.edges_failed || py == qy) return;
  // Downward edges count +1 in the winding and upward ones -1; reversed flips the direction for
  // stroke edges built backwards.
  const bool upward = (qy < py) != reversed;
  const int64_t ax = py < qy ? px : qx, ay = std::min(py, qy);
  const int64_t bx = py < qy ? qx : px, by = std::max(py, qy);
  // The first sub-row sampled at or below the top end: ay of 1.25 sub-rows (81920) gives row 2.
  int64_t first = (ay + 65535) >> 16;
  if (first < 0) {
    // An edge wholly above the area is dropped; one reaching into it starts at row 0.
    if (by < 0) return;
    first = 0;
  }
  if (first >= state.sub_rows) return;
  // The table grows only when full; after a failed growth edges_failed keeps every later call from
  // adding.
  if (state.edge_count == edge_room && !grow_edge_table()) {
    debug_message("ShapeRen: Can't resize segment handle");
    state.edges_failed = true;
    return;
  }
  shape_edge& e = edges()[state.edge_count];
  e.dx = (bx - ax) * 65536 / (by - ay);
  // Moves x from the top end to the first sampled sub-row: ax 0, ay 0.5 sub-row, dx 2 sub-columns
  // a row and first 1 give x of 1 sub-column.
  e.x = ax + e.dx * (first * 65536 - ay) / 65536;
  e.y_end = by;
  // The edge goes to the front of its bucket, keeping the upward flag in bit 31.
  e.link = buckets[first] | (upward ? upward_bit : 0);
  buckets[first] = uint32_t(state.edge_count++);
}

void add_fill_edges(shape_item* s) {
  // The area's bottom edge in 16.16 document units, rows times scale pixels below its top.
  const Fixed area_bottom = state.area_top + Fixed(int32_t(state.rows) * state.scale) * 65536;
  const int16_t n = int16_t(s->point_count);
  if (s->points != nullptr && n > 0) {
    const bool locked = lock_shape_points(s);
    const shape_point* p = shape_points(s);
    // A closed shape's last segment runs to the closing copy at index n.
    const int16_t segments = shape_is_open(s) ? int16_t(n - 1) : n;
    for (int16_t i = 0; i < segments; ++i) {
      Fixed b[4];
      segment_control_bounds(p[i], p[i + 1], b);
      // Segments wholly below the area or ending above its top cannot cross a sampled row; those
      // off to the sides are kept because they still count in the winding.
      if (b[1] >= area_bottom || ((int64_t(b[3]) + 65535) & ~int64_t(65535)) <= state.area_top) continue;
      const frisket_point bezier[4] = {p[i].anchor, p[i].leaving, p[i].arriving, p[i + 1].anchor};
      const frisket_point* flat;
      const int16_t count = flatten_cubic(bezier, fill_tolerance, &flat);
      for (int16_t k = 1; k < count; ++k)
        add_edge(sub_x(flat[k - 1].x), sub_y(flat[k - 1].y), sub_x(flat[k].x), sub_y(flat[k].y), false);
    }
    if (shape_is_open(s))
      add_edge(sub_x(p[n - 1].anchor.x), sub_y(p[n - 1].anchor.y), sub_x(p[0].anchor.x), sub_y(p[0].anchor.y), false);
    unlock_shape_points(s, locked);
  }
  // Sub-shape edges share the table, so they combine with the parent's outline under the same fill
  // rule.
  for_each_sub_shape(s, add_fill_edges);
}

// Writes coverage (0 .. 65535) over length pixels of row y from column x.
void write_span(int32_t x, int32_t y, int32_t length, uint32_t coverage) {
  if (y < 0 || y >= state.rows || x >= state.columns || x + length <= 0) return;
  if (x < 0) {
    length += x;
    x = 0;
  }
  length = std::min<int32_t>(length, state.columns - x);
  uint32_t* out = state.destination + (state.destination_rect.top + y) * state.stride + state.destination_rect.left + x;
  // The mask byte holds inverse coverage: 65535 gives 0 and 32768 gives 127.
  const uint32_t mask = (255 - (coverage >> 8)) << 24;
  if (state.direct) {
    std::fill(out, out + length, mask | state.colour);
    return;
  }
  if (state.source_filled < length) {
    std::fill(source_row + state.source_filled, source_row + length, state.colour);
    state.source_filled = int16_t(length);
  }
  // Only the mask byte changes; the colour in the low 24 bits is reused from earlier spans.
  for (int32_t i = 0; i < length; ++i) source_row[i] = (source_row[i] & 0xFFFFFF) | mask;
  composite_row_function(out, source_row, int16_t(length));
}

void flush_row(int32_t y) {
  for (int32_t x = 0; x < state.columns;) {
    if (counts[x] == 0) {
      ++x;
    } else if (counts[x] >= full_count) {
      int32_t end = x;
      while (end < state.columns && counts[end] >= full_count) ++end;
      // Runs of fully covered pixels are written as one span; partly covered pixels are written
      // one at a time.
      write_span(x, y, end - x, 65535);
      x = end;
    } else {
      // Eight of sixteen samples give coverage 32768.
      write_span(x, y, 1, uint32_t(counts[x]) * 4096);
      ++x;
    }
  }
  std::fill(counts, counts + state.columns, 0);
}

void cover(int32_t from, int32_t to) {
  from = std::max(from, 0);
  to = std::min(to, state.sub_columns);
  // Sub-column j belongs to pixel j >> 2, so each sub-column adds one sample to its pixel.
  for (int32_t j = from; j < to; ++j) ++counts[j >> 2];
}

void scan_sub_row_spans() {
  // An odd count drops the last crossing added so the rest can pair up.
  if (crossings.size() & 1) crossings.pop_back();
  const size_t n = crossings.size();
  std::sort(crossings.begin(), crossings.end(), [](const crossing& a, const crossing& b) { return a.x < b.x; });
  if (state.even_odd) {
    for (size_t i = 0; i + 1 < n; i += 2) cover(crossings[i].x, crossings[i + 1].x);
    return;
  }
  // A span opens when the winding leaves 0 and is covered when it returns: crossings at 4 and 8
  // down, then 12 and 20 up, give windings 1, 2, 1, 0 and cover 4 to 20.
  int32_t winding = 0, start = 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t before = winding;
    winding += crossings[i].upward ? -1 : 1;
    if (before == 0) start = crossings[i].x;
    if (winding == 0) cover(start, crossings[i].x);
  }
  // Winding still open at the row's end is covered up to the last crossing.
  if (winding != 0 && n > 0) cover(start, crossings[n - 1].x);
}

void scan() {
  shape_edge* e = edges();
  uint32_t active = no_edge;
  for (int32_t r = 0; r < state.sub_rows; ++r) {
    // The bucket's edges go to the front of the active list.
    for (uint32_t i = buckets[r]; i != no_edge;) {
      const uint32_t next = e[i].link & no_edge;
      e[i].link = (e[i].link & upward_bit) | active;
      active = i;
      i = next;
    }
    // Edges that have ended leave the list; the others give their crossings.
    const int64_t row_y = int64_t(r) * 65536;
    crossings.clear();
    uint32_t previous = no_edge;
    for (uint32_t i = active; i != no_edge;) {
      const uint32_t next = e[i].link & no_edge;
      // An ended edge is unlinked; previous stays on the last edge that was kept.
      if (e[i].y_end <= row_y) {
        if (previous == no_edge)
          active = next;
        else
          e[previous].link = (e[previous].link & upward_bit) | next;
      } else {
        // x rounds up to a sub-column and is clamped just outside the row, so far-off edges still
        // sort to the correct side.
        const int64_t x = std::clamp<int64_t>((e[i].x + 65535) >> 16, -1, state.sub_columns + 1);
        crossings.push_back({int32_t(x), (e[i].link & upward_bit) != 0});
        previous = i;
      }
      i = next;
    }
    scan_sub_row_spans();
    // The fourth sub-row ends a pixel row; sub_rows is rows * 4, so the last row is flushed too.
    if ((r & 3) == 3) flush_row(r >> 2);
    for (uint32_t i = active; i != no_edge; i = e[i].link & no_edge) e[i].x += e[i].dx;
  }
}

}  // namespace

bool init_shape_renderer() {
  if (buckets != nullptr) return true;
  buckets = reinterpret_cast<uint32_t*>(NewPtr(Size(sub_rows_room) * 4));
  edge_block = NewHandle(Size(first_edge_room) * Size(sizeof(shape_edge)));
  counts = reinterpret_cast<uint16_t*>(NewPtrClear(Size(shape_render_side) * 2));
  source_row = reinterpret_cast<uint32_t*>(NewPtr(Size(source_row_room) * 4));
  // On success the edge block stays locked for the life of the renderer.
  if (buckets && edge_block && counts && source_row) {
    HLock(edge_block);
    edge_room = first_edge_room;
    crossings.reserve(64);
    return true;
  }
  // A partial failure frees whatever was made, so a later call starts afresh.
  if (buckets) DisposePtr(reinterpret_cast<Ptr>(buckets));
  if (edge_block) DisposeHandle(edge_block);
  if (counts) DisposePtr(reinterpret_cast<Ptr>(counts));
  if (source_row) DisposePtr(reinterpret_cast<Ptr>(source_row));
  buckets = nullptr;
  edge_block = nullptr;
  counts = nullptr;
  source_row = nullptr;
  return false;
}

bool add_render_edge(frisket_point a, frisket_point b, bool reversed) {
  add_edge(sub_x(a.x), sub_y(a.y), sub_x(b.x), sub_y(b.y), reversed);
  return !state.edges_failed;
}

bool render_shape(cruiser* item, const Rect& area, int16_t scale, uint32_t* destination, int16_t row_stride,
                  const Rect& d, uint8_t stroke, bool direct) {
  if (item == nullptr || item->kind != cruiser_shape) {
    debug_message("ScriptIO: Illegal shape in render_shape");
    return false;
  }
  const int32_t rows = d.bottom - d.top, columns = d.right - d.left;
  // The size checks come before the empty test, so an oversized rectangle fails even when rows or
  // columns are zero.
  if (rows * 4 > sub_rows_room) {
    debug_message("ShapeRen: 'sbuckets' buffer underallocated");
    return false;
  }
  if (columns > shape_render_side) {
    debug_message("ShapeRen: 'used' buffer underallocated");
    return false;
  }
  if (rows <= 0 || columns <= 0) return true;
  if (!init_shape_renderer() || !alloc_path_buffers()) return false;
  shape_item* s = shape_of(item);
  // Every render starts from a zeroed state, clearing edges_failed and source_filled.
  state = render_state{};
  state.area_left = Fixed(area.left) << 16;
  state.area_top = Fixed(area.top) << 16;
  state.scale = std::max<int16_t>(scale, 1);
  state.rows = int16_t(rows);
  state.columns = int16_t(columns);
  state.sub_rows = rows * 4;
  state.sub_columns = columns * 4;
  state.destination = destination;
  state.stride = row_stride;
  state.destination_rect = d;
  state.colour = (stroke ? s->stroke_colour : s->fill_colour) & 0xFFFFFF;
  // The even-odd rule applies only to fills; strokes always use nonzero winding.
  state.even_odd = !stroke && (item->flags & shape_even_odd);
  state.direct = direct;
  if (!direct) select_item_composite_row_function(item->flags, s->fill_opacity, s->stroke_opacity, stroke);
  std::fill(counts, counts + columns, 0);
  // Buckets and counts must be cleared before any edge is added, which includes the stroke
  // builder's edges.
  std::fill(buckets, buckets + state.sub_rows, no_edge);
  if (stroke)
    stroke_edges(s);
  else
    add_fill_edges(s);
  // Scanning is skipped, so nothing is drawn with a partial edge set.
  if (state.edges_failed) return false;
  scan();
  return true;
}

bool tile_render_shape(shape_item* s, image_record* floater, uint8_t stroke) {
  const Rect& place = floater->header.bounds;
  const int16_t height = int16_t(place.bottom - place.top), width = int16_t(place.right - place.left);
  const uint32_t colour = ((stroke ? s->stroke_colour : s->fill_colour) & 0xFFFFFF) | 0xFF000000u;
  // Rounds up: a height of 250 gives (249 / 120) + 1 = 3 tile rows.
  const int16_t tile_rows = height > 0 ? int16_t((height - 1) / shape_render_side + 1) : 0;
  const int16_t tile_columns = width > 0 ? int16_t((width - 1) / shape_render_side + 1) : 0;
  for (int16_t tr = 0; tr < tile_rows; ++tr) {
    for (int16_t tc = 0; tc < tile_columns; ++tc) {
      const int16_t top = int16_t(tr * shape_render_side), left = int16_t(tc * shape_render_side);
      const Rect cut = {top, left, std::min<int16_t>(int16_t(top + shape_render_side), height),
                        std::min<int16_t>(int16_t(left + shape_render_side), width)};
      const Handle tile = load_tile(&floater->image_grid, tc, tr);
      if (tile == nullptr) {
        debug_message("ShapeRen: bad load_tile in tile_render_shape");
        return false;
      }
      tile_buffer* buffer = tile_of(tile);
      buffer->flags |= tile_dirty;
      // The tile is first filled with the colour at mask byte 255, meaning uncovered; the direct
      // render then rewrites covered pixels.
      std::fill(buffer->pixels, buffer->pixels + tile_pixel_count, colour);
      const Rect area = {int16_t(cut.top + place.top), int16_t(cut.left + place.left), int16_t(cut.bottom + place.top),
                         int16_t(cut.right + place.left)};
      const Rect local = {0, 0, int16_t(cut.bottom - top), int16_t(cut.right - left)};
      if (!render_shape(&s->header, area, 1, buffer->pixels, shape_render_side, local, stroke, true)) return false;
    }
  }
  floater->header.selected = 0;
  // The name is a length-prefixed string, copied with its length byte and at most 31 characters.
  std::memcpy(floater->header.name, s->header.name, std::min<size_t>(s->header.name[0], 31) + 1);
  floater->opacity = stroke ? s->stroke_opacity : s->fill_opacity;
  floater->feather = 0;
  frisket_fields fields = frisket_fields_of(floater);
  fields.mask_edited = 0;
  fields.paint_on = fields.paint_inside = fields.shown = fields.shown_inside = 0;
  fields.view_on = fields.view_overlay = 0;
  fields.outlines_traced = 1;
  fields.frisket_rect = {0, 0, height, width};
  floater->floating_flags[0] = 0;  // the mask is not inverted
  floater->floating_flags[1] = 0;  // not a floating selection
  floater->floating_flags[2] = 1;  // the mask is used
  return true;
}
