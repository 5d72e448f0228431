// The image the brush benchmarks paint: side x side white pixels with every tile in memory, the
// density tables made by the density law, and the image the current document.
#pragma once

#include <filesystem>
#include <vector>

#include "imagestore/density_tables.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

struct bench_image {
  explicit bench_image(int16_t side) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    init_file_manager(folder.string(), folder.string());
    discard_tile_pool();
    const int32_t tiles = ((side + tile_side - 1) / tile_side) * ((side + tile_side - 1) / tile_side);
    heap_budget_set(heap_bytes_in_use() + Size(tiles + 40) * tile_buffer_bytes + 4'000'000);
    init_tile_pool();
    density.resize(256);
    inverse.resize(size_t(generated_inverse_count()));
    make_density_table(density.data());
    make_inverse_density_table(inverse.data(), generated_inverse_count());
    set_density_tables(density.data(), inverse.data(), generated_inverse_count());
    image = new_image(side, side, nullptr);
    fill_image_rect(image, {0, 0, side, side}, 0x00FFFFFF, true, false);
    current_document = image;
  }
  ~bench_image() {
    current_document = nullptr;
    dispose_image_record(image);
    discard_tile_pool();
  }
  bench_image(const bench_image&) = delete;
  bench_image& operator=(const bench_image&) = delete;

  std::vector<int16_t> density;
  std::vector<uint8_t> inverse;
  image_record* image = nullptr;
};
