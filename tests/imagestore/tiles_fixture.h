// A tile store on a small heap of its own, in a folder of its own, with the messages it shows
// collected.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "imagestore/tiles/tile_neighbours.h"
#include "imagestore/tiles/tile_pool.h"
#include "shell/messages.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

class TileStoreTest : public ::testing::Test {
 public:
  static inline std::vector<int16_t> messages;
  static inline std::vector<std::string> diagnostics;

 protected:
  // Free memory for exactly this many buffers beyond the reserve: the pool starts with them and
  // cannot grow.
  static constexpr int32_t pool_buffers = 12;

  void SetUp() override {
    messages.clear();
    diagnostics.clear();
    set_message_presenter(&presenter);
    folder_ = std::filesystem::temp_directory_path() /
              ("tarnwick-tiles-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    init_file_manager(folder_.string(), folder_.string());
    saved_budget_ = heap_budget();
    start_pool(pool_buffers);
  }

  void TearDown() override {
    discard_tile_pool();
    tile_neighbours = tile_store_neighbours{};
    heap_budget_set(saved_budget_);
    set_message_presenter(nullptr);
    std::filesystem::remove_all(folder_);
  }

  // A fresh pool of `buffers` buffers; afterwards free memory is exactly the reserve, so that
  // the pool cannot grow.
  void start_pool(int32_t buffers) {
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + Size(buffers) * tile_buffer_bytes + 200'000 + 4'096);
    init_tile_pool();
    heap_budget_set(heap_bytes_in_use() + 200'000);
  }

  bool diagnosed(const std::string& text) const {
    for (const std::string& d : diagnostics)
      if (d == text) return true;
    return false;
  }

  std::vector<std::string> folder_files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::filesystem::path folder_;

 private:
  static int16_t show_message(int16_t n) {
    messages.push_back(n);
    return 1;
  }
  static void show_diagnostic(const char* text) { diagnostics.emplace_back(text); }
  static inline const message_presenter presenter = {show_message, show_diagnostic};
  Size saved_budget_ = 0;
};

// Pixel values that differ from tile to tile and pixel to pixel.
inline uint32_t pattern_pixel(int32_t x, int32_t y) {
  return uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u) ^ 0x5A00'0000u;
}
