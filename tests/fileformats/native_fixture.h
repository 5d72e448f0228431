// A tile store, the program's resource file (for "FHUF" 0 and the messages) with the byte-order
// callback registered, and a folder where native files are written and read.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/image_kinds.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/image/image_neighbours.h"
#include "imagestore/layers/layer_items.h"
#include "masks/frisket_records.h"
#include "imagestore/pixels/pixel_rows.h"
#include "tests/imagestore/tiles_fixture.h"
#include "toolbox/resources.h"

class NativeFileTest : public TileStoreTest {
 protected:
  void SetUp() override {
    TileStoreTest::SetUp();
    start_pool(96);
    heap_budget_set(heap_bytes_in_use() + 8'000'000);
    image_neighbours.free_frisket_ring = free_frisket_ring;
    set_resource_flip(resource_flip_callback, swap_type_table);
    resources_ = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
    ASSERT_GT(resources_, 0);
    register_program_file_types();
    install_image_readers();
  }
  void TearDown() override {
    for (image_record* d : documents_) dispose_image_record(d);
    CloseResFile(resources_);
    set_resource_flip(nullptr, nullptr);
    image_neighbours = image_record_neighbours{};
    current_document = nullptr;
    TileStoreTest::TearDown();
  }

  static image_name_info spec(const std::string& name) {
    image_name_info info{0, 0, {}};
    info.name[0] = uint8_t(name.size());
    std::copy(name.begin(), name.end(), info.name + 1);
    return info;
  }

  // A pixel that varies smoothly with some noise, so that every row method gets used.
  static uint32_t sample_pixel(int32_t x, int32_t y, int32_t seed) {
    const uint32_t noise = uint32_t((x * 7919 + y * 104729 + seed * 31) % 13);
    const uint32_t r = uint32_t(x + seed) & 0xFF, g = uint32_t(y * 2 + seed) & 0xFF;
    const uint32_t b = (x / 16 % 2) ? 0x40 : uint32_t(noise * 19) & 0xFF;
    const uint32_t mask = (x + y) % 50 < 25 ? 0xFF : uint32_t(x * 3) & 0xFF;
    return mask << 24 | r << 16 | g << 8 | b;
  }

  image_record* keep(image_record* record) {
    if (record != nullptr) documents_.push_back(record);
    return record;
  }

  static void fill(image_record* image, int32_t seed) {
    std::vector<uint32_t> row(static_cast<size_t>(image->width));
    for (int16_t y = 0; y < image->height; ++y) {
      for (int16_t x = 0; x < image->width; ++x) row[size_t(x)] = sample_pixel(x, y, seed);
      write_pixel_row(&image->image_grid, y, 0, image->width, row.data());
    }
  }

  image_record* make_document(int16_t height, int16_t width) {
    image_record* document = keep(new_image(height, width, nullptr));
    if (document != nullptr) fill(document, 0);
    return document;
  }

  static image_record* make_floater(const Rect& bounds, int32_t seed) {
    image_record* floater = new_image(int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left), nullptr);
    floater->zoom_index = floater_zoom_mark;
    floater->header.bounds = bounds;
    floater->opacity = 40000;
    fill(floater, seed);
    return floater;
  }

  static void add(cruiser* holder, cruiser* item) { ring_insert_after(holder->children.prev, &item->links); }

  static std::vector<uint32_t> pixels_of(tile_grid* grid, int16_t height, int16_t width) {
    std::vector<uint32_t> all(size_t(height) * size_t(width));
    for (int16_t y = 0; y < height; ++y) read_pixel_row(grid, y, 0, width, all.data() + size_t(y) * size_t(width));
    return all;
  }

  static std::vector<uint32_t> document_pixels(image_record* document) {
    return pixels_of(&document->image_grid, document->height, document->width);
  }

  // Runs ImageMagick's convert with the arguments in the test's folder.
  void convert_here(const std::string& arguments) const {
    ASSERT_EQ(std::system(("cd '" + folder_.string() + "' && convert " + arguments + " 2>/dev/null").c_str()), 0) << arguments;
  }
  // ImageMagick's reading of the file (the name may carry a frame, as "a.gif[0]") as packed pixels:
  // with alpha its alpha is the mask byte, without it the pixels are opaque.
  std::vector<uint32_t> magick_pixels(const std::string& name, const std::string& options, bool alpha) const {
    std::vector<uint32_t> pixels;
    const std::string format = alpha ? "rgba" : "rgb";
    FILE* pipe = popen(("convert '" + (folder_ / name).string() + "' " + options + " -depth 8 " + format + ":- 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return pixels;
    const size_t size = alpha ? 4 : 3;
    uint8_t p[4] = {0, 0, 0, 0xFF};
    while (std::fread(p, 1, size, pipe) == size) pixels.push_back(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    pclose(pipe);
    return pixels;
  }

  std::vector<uint8_t> file_bytes(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void put_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // Reads the file as File > Open would; none when the reader gave up.
  image_record* read_back(const std::string& name) {
    const image_name_info info = spec(name);
    image_record* document = nullptr;
    int16_t kind = 0;
    read_image_by_type(&info, false, true, &document, &kind);
    return keep(document);
  }

  // The size the kind's probe finds in the file, as {height, width}; {0, 0} when it finds none.
  std::vector<int32_t> probed_size(OSType type, const std::string& name) const {
    const image_name_info info = spec(name);
    int32_t height = -1, width = -1;
    probe_image_file(*find_image_kind(type), info.volume, info.name, &height, &width);
    return {height, width};
  }

  short resources_ = 0;
  std::vector<image_record*> documents_;
};
