// Small friskets and mask rows for the mask tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "masks/frisk_ren/mask_runs.h"
#include "masks/frisket_records.h"

constexpr Fixed px(double v) { return Fixed(v * 65536); }

// A plain frisket whose polygon runs through the points (in pixels) and closes on the first;
// bounds computed. It is not on any ring.
frisket_shape* polygon_frisket(std::initializer_list<std::pair<double, double>> points, uint16_t flags = 0);
frisket_shape* rect_frisket(double left, double top, double right, double bottom, uint16_t flags = 0);
// Appends child to parent's children and recomputes the parent's bounds.
void add_child(frisket_shape* parent, frisket_shape* child);
void append(ring_node* ring, frisket_shape* f);

// A plain-memory image of packed pixels.
struct pixel_image {
  int16_t width, height;
  std::vector<uint32_t> pixels;
  pixel_image(int16_t w, int16_t h, uint8_t mask);
  uint8_t mask(int x, int y) const { return uint8_t(pixels[size_t(y) * width + x] >> 24); }
  mask_rows rows();
};

// A tile store of exactly `buffers` tile buffers on a heap with room to spare, its scratch file in a
// folder of its own, for as long as the session lives.
class tile_store_session {
 public:
  explicit tile_store_session(int32_t buffers);
  ~tile_store_session();

 private:
  std::filesystem::path folder_;
  Size saved_budget_;
};
