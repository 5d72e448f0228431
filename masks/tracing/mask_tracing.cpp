#include "masks/tracing/mask_tracing.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "imagestore/image/image_neighbours.h"
#include "imagestore/pixels/pixel_rows.h"
#include "masks/frisket_modes.h"
#include "masks/tracing/trace_contours.h"
#include "shell/messages.h"
#include "toolbox/memory.h"

namespace {

constexpr uint8_t outside = 255;

uint8_t mask_byte(uint32_t pixel) { return uint8_t(pixel >> 24); }

// The mask byte of column j of a row that holds columns left to right - 1; outside elsewhere
// and when there is no row.
uint8_t mask_at(const uint32_t* row, int16_t left, int16_t right, int32_t j) {
  return row && j >= left && j < right ? mask_byte(row[j - left]) : outside;
}

// The cells of one row of cells: between the pixel row above (none: outside) and below.
void trace_cell_row(contour_tracer& t, const uint32_t* above, const uint32_t* below, int16_t left, int16_t right,
                    int32_t r) {
  const Fixed y = Fixed(r << 16) - 32768;
  for (int32_t j = left; j <= right; j++)
    add_cell_edges(t, Fixed(j << 16) - 32768, y, mask_at(above, left, right, j - 1), mask_at(above, left, right, j),
                   mask_at(below, left, right, j - 1), mask_at(below, left, right, j));
}

// Whether p lies inside the polygon of f (even-odd); contours of one trace never cross, so one
// point of a contour tells whether all of it lies inside.
bool polygon_contains(const frisket_shape* f, frisket_point p) {
  const frisket_point* q = frisket_points(f);
  bool in = false;
  for (int16_t i = 1; i <= f->last_point; i++) {
    const frisket_point& a = q[i - 1];
    const frisket_point& b = q[i];
    if ((a.y > p.y) == (b.y > p.y)) continue;
    const int64_t x = a.x + (int64_t(b.x) - a.x) * (int64_t(p.y) - a.y) / (int64_t(b.y) - a.y);
    if (p.x < x) in = !in;
  }
  return in;
}

int64_t bounds_area(const frisket_shape* f) {
  return (int64_t(f->bounds.max.first) - f->bounds.min.first) * (int64_t(f->bounds.max.second) - f->bounds.min.second);
}

// Makes each member that lies inside another member the child of the innermost one holding it,
// then orients every tree, so that holes stay holes when the friskets are rendered.
void nest_traced_members(frisket_shape* compound) {
  ring_node* members = &compound->children;
  std::vector<std::pair<frisket_shape*, frisket_shape*>> holders;  // member, innermost holder
  for_each_frisket(members, [&](frisket_shape* m) {
    frisket_shape* holder = nullptr;
    for_each_frisket(members, [&](frisket_shape* o) {
      if (o == m || !long_rect_inside(m->bounds, o->bounds) || bounds_area(o) <= bounds_area(m)) return;
      if (holder && bounds_area(o) >= bounds_area(holder)) return;
      if (polygon_contains(o, frisket_points(m)[0])) holder = o;
    });
    if (holder) holders.push_back({m, holder});
  });
  for (auto [m, holder] : holders) {
    ring_remove(&m->links);
    ring_insert_after(holder->children.prev, &m->links);
  }
  for_each_frisket(members, [](frisket_shape* f) { orient_frisket_tree(f, 0); });
}

}  // namespace

uint8_t trace_mask(image_record* image, const Rect& r) {
  remove_stale_traced_friskets(image);
  const int16_t top = std::max<int16_t>(r.top, 0), left = std::max<int16_t>(r.left, 0);
  const int16_t bottom = std::min(r.bottom, image->height), right = std::min(r.right, image->width);
  const int16_t width = int16_t(std::max(right - left, 0));
  auto* rows = reinterpret_cast<uint32_t*>(NewPtr(Size(8) * std::max<int16_t>(width, 1)));
  if (!rows) return 0;
  frisket_shape* compound = new_frisket_shape();
  if (!compound) {
    DisposePtr(reinterpret_cast<Ptr>(rows));
    return 0;
  }
  compound->compound = 1;
  compound->flags = frisket_selected | frisket_pending;
  next_traced_name(traced_compound_name, compound->name);
  ring_insert_after(image->frisket_ring.prev, &compound->links);

  dispose_trace_pools();
  contour_tracer t;
  begin_contours(t, compound);
  image_neighbours.begin_progress(message_tracing_mask);
  image_neighbours.update_progress(0);
  uint32_t* above = nullptr;
  uint32_t* below = rows;
  for (int32_t y = top; y <= bottom && width > 0; y++) {
    if (y == bottom) {
      image_neighbours.update_progress(65535);
      below = nullptr;
    } else {
      if (y > top) image_neighbours.update_progress(int32_t((int64_t(y - top) << 16) / (bottom + 1 - top)));
      below = above == rows ? rows + width : rows;
      read_pixel_row(&image->image_grid, int16_t(y), left, width, below);
    }
    trace_cell_row(t, above, below, left, right, y);
    above = below;
  }
  image_neighbours.end_progress();
  nest_traced_members(compound);
  frisket_shape_bounds(compound);
  DisposePtr(reinterpret_cast<Ptr>(rows));
  end_contours(t);
  dispose_trace_pools();

  if (ring_is_empty(&compound->children)) {
    ring_remove(&compound->links);
    free_frisket_shape(compound);
  }
  if (t.ran_out) report_error(message_tracing_ran_out);
  image->outlines_traced = 1;
  image->mask_changed_rect = {0, 0, image->height, image->width};
  refresh_frisket_palette(1);
  return 1;
}

void remove_stale_traced_friskets(image_record* image) {
  auto remove_pending = [](ring_node* ring, auto& self) -> void {
    for_each_frisket(ring, [&](frisket_shape* f) {
      if (f->compound) {
        self(&f->children, self);
        if (!ring_is_empty(&f->children)) return;
      } else if (!(f->flags & frisket_pending)) {
        return;
      }
      ring_remove(&f->links);
      free_frisket_shape(f);
    });
  };
  remove_pending(&image->frisket_ring, remove_pending);
}
