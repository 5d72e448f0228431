/*
 * Reads the document's mask inside a rectangle row by row and hands each run of mask bytes that
 * differ from the row above to the span tracer. The tracer's closed polygons become friskets under
 * one new compound frisket, which is appended to the document's ring. A row of mask 255 stands
 * above the first row and below the last, so outlines along the rectangle's top and bottom close.
 * Any memory failure releases the rows, the tracer and the vertex pool and returns 0.
 */
#include "masks/color_range/trace_to_friskets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/tiles/tile_store.h"
#include "imagestore/view/view_services.h"
#include "masks/frisket_mask.h"
#include "masks/frisket_state.h"
#include "masks/frisket_transforms.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

int16_t traced_compound_counter = 0;
int16_t traced_shape_counter = 1;

namespace {

constexpr uint8_t outside_mask = 255;
// In square pixels: a single-pixel outline has area 1, so an isolated pixel gives no frisket.
constexpr double smallest_frisket_area = 4.0;
// What a frisket's points need free beyond their own bytes, and how far below that the tile
// store may leave the heap.
constexpr Size frisket_spare_bytes = 128000;
constexpr Size frisket_tile_slack = 64000;

// Whole pixels to 16.16 and back; pixel_of rounds to nearest with halves upward, so 0x18000 (1.5)
// gives 2.
Fixed fixed_of(int32_t pixels) { return Fixed(pixels * 65536); }
int32_t pixel_of(Fixed v) { return int32_t((int64_t(v) + 32768) >> 16); }

// The counter replaces the first "%d" of the format text, or follows the text when there is none,
// and is then incremented. With counter 7, "Shape %d" gives "Shape 7" and leaves the counter at 8.
void formatted_name(int16_t format_item, int16_t& counter, Str63 name) {
  Str255 format;
  GetIndString(format, 1, format_item);
  std::string text(reinterpret_cast<const char*>(format + 1), format[0]);
  const std::size_t at = text.find("%d");
  const std::string number = std::to_string(counter++);
  if (at == std::string::npos) text += number;
  else text.replace(at, 2, number);
  // Cut to 63 bytes, what a Str63 holds after its length byte.
  const std::size_t length = std::min<std::size_t>(text.size(), 63);
  name[0] = uint8_t(length);
  std::memcpy(name + 1, text.data(), length);
}

// The runs of pixels whose mask byte differs between the two rows, applied on line y.
bool apply_row_boundary(span_tracer& t, const uint32_t* previous, const uint32_t* current, int16_t left,
                        int16_t width, int32_t y) {
  for (int32_t i = 0; i < width;) {
    // Only the top byte, the mask, is compared: differences at offsets 1, 2 and 4 give the runs
    // [left+1, left+3) and [left+4, left+5).
    if ((previous[i] ^ current[i]) >> 24 == 0) {
      i++;
      continue;
    }
    const int32_t start = i;
    while (i < width && (previous[i] ^ current[i]) >> 24 != 0) i++;
    if (!apply_boundary_run(t, fixed_of(y), fixed_of(left + start), fixed_of(left + i))) return false;
  }
  return true;
}

uint8_t mask_of(image_record* image, int32_t x, int32_t y) {
  return uint8_t(get_pixel_wrapped(image, int16_t(x), int16_t(y)) >> 24);
}

// The pixel on the right-hand side of the first edge is not selected: the frisket is a hole.
bool bounds_a_hole(image_record* image, const frisket_point* p) {
  // With y growing downward, the pixel on the first edge's right-hand side depends on its
  // direction. Moving right it is below, moving left above and to the left, moving up to the
  // right, and moving down to the left. Past the image's bottom or right edge it counts as mask
  // 255, and any nonzero mask means unselected.
  const int32_t x0 = pixel_of(p[0].x), y0 = pixel_of(p[0].y), x1 = pixel_of(p[1].x), y1 = pixel_of(p[1].y);
  uint8_t beside;
  if (x1 > x0) beside = y0 == image->height ? outside_mask : mask_of(image, x0, y0);
  else if (x1 < x0) beside = mask_of(image, x0 - 1, y0 - 1);
  else if (y1 < y0) beside = x0 == image->width ? outside_mask : mask_of(image, x0, y0 - 1);
  else beside = mask_of(image, x0 - 1, y0);
  return beside != 0;
}

int32_t vertex_count(const trace_polygon* polygon) {
  int32_t n = 0;
  for (const ring_node* v = polygon->vertices.next; v != &polygon->vertices; v = v->next) n++;
  return n;
}

// The frisket of one polygon, or none when its memory cannot be had or its points would not
// fit a frisket's point count.
frisket_shape* polygon_to_frisket(image_record* image, const trace_polygon* polygon) {
  const int32_t n = vertex_count(polygon);
  // The n points plus the closing copy must stay within last_point's int16_t range.
  if (n >= INT16_MAX) return nullptr;
  const Size point_bytes = Size(n) * 8 + 8;
  // When free memory is short of the points plus the spare bytes, tiles are purged, but only if
  // the tile store can give at least the shortfall less the slack: a shortfall of 100000 needs
  // 36000.
  const Size shortfall = point_bytes + frisket_spare_bytes - FreeMem();
  if (shortfall > 0) {
    if (tile_free_bytes() < shortfall - frisket_tile_slack) return nullptr;
    purge_tiles(shortfall);
  }
  Handle points = NewHandle(point_bytes);
  if (!points) return nullptr;
  frisket_shape* f = new_frisket_shape();
  if (!f) {
    DisposeHandle(points);
    return nullptr;
  }
  auto* p = reinterpret_cast<frisket_point*>(*points);
  int32_t i = 0;
  for (const ring_node* v = polygon->vertices.next; v != &polygon->vertices; v = v->next, i++)
    p[i] = {reinterpret_cast<const trace_vertex*>(v)->x, reinterpret_cast<const trace_vertex*>(v)->y};
  p[n] = p[0];
  f->flags = frisket_active;
  f->last_point = int16_t(n);
  f->points = points;
  formatted_name(traced_member_frisket_name, traced_shape_counter, f->name);
  // Orienting comes first because the hole test reads the first edge of the oriented points.
  orient_frisket(f);
  if (bounds_a_hole(image, frisket_points(f))) f->flags |= frisket_inverted;
  return f;
}

// The friskets of the polygons large enough, each put in front of those closed before it, so
// that an outline comes before the holes and islands inside it (it closes below them). False
// when one of them cannot be made: the selection would be incomplete.
bool polygons_to_friskets(image_record* image, span_tracer& t, ring_node* friskets) {
  // Stops at the first frisket that cannot be made; the polygons are freed either way, and
  // friskets already made stay on the ring for the caller.
  bool whole = true;
  for (ring_node* node = t.polygons.next; node != &t.polygons && whole; node = node->next) {
    const trace_polygon* polygon = polygon_of(node);
    if (polygon_area(polygon) < smallest_frisket_area) continue;
    frisket_shape* f = polygon_to_frisket(image, polygon);
    if (f) ring_insert_after(friskets, &f->links);
    else whole = false;
  }
  free_polygons(t);
  return whole;
}

void release_tracer(span_tracer& t, uint32_t* rows) {
  // Spans and polygons give their vertices back before the blocks holding them are freed.
  end_span_tracer(t);
  free_polygons(t);
  free_vertex_pool();
  if (rows) DisposePtr(reinterpret_cast<Ptr>(rows));
}

}  // namespace

void reset_traced_frisket_counters() {
  traced_compound_counter = 0;
  traced_shape_counter = 1;
}

double polygon_area(const trace_polygon* p) {
  const ring_node* ring = &p->vertices;
  // Each edge adds its width times the sum of its ends' heights above the first vertex. The unit
  // square (0,0), (1,0), (1,1), (0,1) sums to -2, which gives area 1.
  if (ring_is_empty(ring)) return 0;
  const double y0 = vertex_of(ring->next)->y / 65536.0;
  double sum = 0;
  const trace_vertex* previous = vertex_of(ring->prev);
  for (const ring_node* v = ring->next; v != ring; v = v->next) {
    const trace_vertex* q = reinterpret_cast<const trace_vertex*>(v);
    sum += (q->y / 65536.0 - y0 + previous->y / 65536.0 - y0) * (q->x / 65536.0 - previous->x / 65536.0);
    previous = q;
  }
  return std::fabs(sum) / 2;
}

uint8_t trace_mask_to_friskets(const Rect& r) {
  image_record* image = current_document;
  if (!image) return 0;
  const int16_t width = int16_t(std::max(r.right - r.left, 0));
  span_tracer t;
  begin_span_tracer(t);
  if (!init_vertex_pool()) return 0;
  // Two rows, previous and current, at 8 bytes per pixel; a zero width still allocates one pixel's
  // worth.
  auto* rows = reinterpret_cast<uint32_t*>(NewPtr(Size(8) * std::max<int16_t>(width, 1)));
  if (!rows) {
    release_tracer(t, nullptr);
    return 0;
  }
  uint32_t* previous = rows;
  uint32_t* current = rows + width;
  std::fill(previous, previous + width, 0xFF00'0000u);
  // Top to bottom inclusive: the last step compares the bottom row with an all-255 row.
  for (int32_t y = r.top; y <= r.bottom && width > 0; y++) {
    if (y == r.bottom) std::fill(current, current + width, 0xFF00'0000u);
    else read_pixel_row(&image->image_grid, int16_t(y), r.left, width, current);
    if (!apply_row_boundary(t, previous, current, r.left, width, y)) {
      release_tracer(t, rows);
      return 0;
    }
    std::swap(previous, current);
  }
  DisposePtr(reinterpret_cast<Ptr>(rows));
  end_span_tracer(t);

  ring_node friskets;
  ring_init(&friskets);
  const bool whole = polygons_to_friskets(image, t, &friskets);
  free_vertex_pool();
  // With any frisket missing, no compound is made and the ones already made are disposed.
  frisket_shape* compound = whole ? new_frisket_shape() : nullptr;
  if (!compound) {
    free_frisket_ring(&friskets);
    return 0;
  }
  compound->compound = 1;
  compound->flags = frisket_selected;
  formatted_name(traced_selection_name, traced_compound_counter, compound->name);
  ring_insert_after(image->frisket_ring.prev, &compound->links);
  // Members keep ring order, so each outline stays ahead of the holes and islands inside it.
  while (!ring_is_empty(&friskets)) {
    ring_node* f = friskets.next;
    ring_remove(f);
    ring_insert_after(compound->children.prev, f);
  }
  frisket_shape_bounds(compound);
  update_frisket_mask();
  frisket_hooks.adjust_menus();
  return 1;
}
