/*
 * Builds small test friskets from pixel coordinates and links them into rings. pixel_image exposes
 * a plain pixel vector as mask rows through read and write callbacks. tile_store_session sets up a
 * tile store of a given buffer count, with its own scratch folder, for the length of a scope.
 */
#include "frisket_fixtures.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "imagestore/tiles/tile_pool.h"
#include "masks/frisket_curves.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

frisket_shape* polygon_frisket(std::initializer_list<std::pair<double, double>> points, uint16_t flags) {
  frisket_shape* f = new_frisket_shape();
  f->flags = flags;
  // last_point is the closing index, so n points need n+1 slots; the last slot copies the first.
  f->last_point = int16_t(points.size());
  f->points = NewHandle(Size(8) * (points.size() + 1));
  frisket_point* p = frisket_points(f);
  int i = 0;
  for (auto [x, y] : points) p[i++] = {px(x), px(y)};
  p[i] = p[0];
  frisket_shape_bounds(f);
  return f;
}

frisket_shape* rect_frisket(double left, double top, double right, double bottom, uint16_t flags) {
  // Corners run top-left, top-right, bottom-right, bottom-left, which is clockwise on a y-down
  // screen.
  return polygon_frisket({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, flags);
}

void add_child(frisket_shape* parent, frisket_shape* child) {
  // Inserting after prev appends the child at the end of the ring.
  ring_insert_after(parent->children.prev, &child->links);
  frisket_shape_bounds(parent);
}

void append(ring_node* ring, frisket_shape* f) { ring_insert_after(ring->prev, &f->links); }

pixel_image::pixel_image(int16_t w, int16_t h, uint8_t mask)
    : width(w), height(h), pixels(size_t(w) * h, (uint32_t(mask) << 24) | 0x123456) {}

mask_rows pixel_image::rows() {
  // Each callback copies count packed pixels of row y starting at column x, 4 bytes apiece.
  auto read = [](void* grid, int16_t y, int16_t x, int16_t count, uint32_t* buffer) {
    auto* image = static_cast<pixel_image*>(grid);
    std::memcpy(buffer, &image->pixels[size_t(y) * image->width + x], size_t(count) * 4);
  };
  auto write = [](void* grid, int16_t y, int16_t x, int16_t count, const uint32_t* buffer) {
    auto* image = static_cast<pixel_image*>(grid);
    std::memcpy(&image->pixels[size_t(y) * image->width + x], buffer, size_t(count) * 4);
  };
  return {this, read, write, width, height};
}

tile_store_session::tile_store_session(int32_t buffers)
    : folder_(std::filesystem::temp_directory_path() / ("tarnwick-masks-" + std::to_string(::getpid()))),
      saved_budget_(heap_budget()) {
  std::filesystem::create_directories(folder_);
  init_file_manager(folder_.string(), folder_.string());
  // While the pool is created, the budget leaves room for exactly `buffers` tile buffers plus a
  // margin; afterwards it is reset to give the test 400,000 bytes more.
  heap_budget_set(heap_bytes_in_use() + Size(buffers) * tile_buffer_bytes + 200'000 + 4'096);
  init_tile_pool();
  heap_budget_set(heap_bytes_in_use() + 400'000);
}

tile_store_session::~tile_store_session() {
  // The pool is discarded before its folder is removed, and the saved budget is restored.
  discard_tile_pool();
  heap_budget_set(saved_budget_);
  std::filesystem::remove_all(folder_);
}
