// A small tile store in a folder of its own for the tests that make image records; torn down
// with the scope.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "imagestore/tiles/tile_pool.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

struct tile_pool_scope {
  explicit tile_pool_scope(int32_t buffers = 16) {
    folder = std::filesystem::temp_directory_path() / ("tarnwick-scene3d-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    init_file_manager(folder.string(), folder.string());
    const Size budget = heap_budget();
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + Size(buffers) * tile_buffer_bytes + 204'096);
    init_tile_pool();
    heap_budget_set(budget);
  }
  ~tile_pool_scope() {
    discard_tile_pool();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};
