// Shared fixtures of the brush tests: the current brush reset to its start values with no
// services installed, a small tile pool whose buffers the dab builders may release, and the
// messages shown while a test runs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "brush/brush_services.h"
#include "brush/brush_settings.h"
#include "brush/dab_records.h"
#include "brush/dab_tables.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

class BrushTest : public ::testing::Test {
 protected:
  static inline std::vector<int16_t> messages;

  void SetUp() override {
    static const message_presenter recorder = {
        [](int16_t n) -> int16_t {
          messages.push_back(n);
          return 1;
        },
        [](const char*) {}};
    set_message_presenter(&recorder);
    messages.clear();
    folder = std::filesystem::temp_directory_path() / ("tarnwick-brush-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    init_file_manager(folder.string(), folder.string());
    budget = heap_budget();
    discard_tile_pool();
    heap_budget_set(heap_bytes_in_use() + tile_pool_buffers * tile_buffer_bytes + 204'096);
    init_tile_pool();
    heap_budget_set(budget);
    brush_services = {};
    build_profile_tables();
    discard_dab_table(current_pen);
    init_brush_settings();
  }

  void TearDown() override {
    discard_tile_pool();
    std::filesystem::remove_all(folder);
    heap_budget_set(budget);
    set_message_presenter(nullptr);
    brush_services = {};
  }

  static constexpr int tile_pool_buffers = 8;  // the fewest the pool starts with
  Size budget = 0;
  std::filesystem::path folder;
};

constexpr Fixed one = 0x10000;

// Every header field of a dab_record, then its row table as (run offset, run count) pairs.
inline void expect_dab_record(const dab_record* dab, const dab_record& header,
                              std::initializer_list<std::pair<uint32_t, int16_t>> rows) {
  EXPECT_EQ(dab->height, header.height);
  EXPECT_EQ(dab->width, header.width);
  EXPECT_EQ(dab->origin_row, header.origin_row);
  EXPECT_EQ(dab->origin_column, header.origin_column);
  EXPECT_EQ(dab->coverage_bytes, header.coverage_bytes);
  EXPECT_EQ(dab->size, header.size);
  EXPECT_EQ(dab->x_phase, header.x_phase);
  EXPECT_EQ(dab->y_phase, header.y_phase);
  EXPECT_EQ(dab->profile, header.profile);
  int j = 0;
  for (const auto& [offset, count] : rows) {
    EXPECT_EQ(uint32_t{dab_rows(dab)[j].run_offset}, offset) << "row " << j;
    EXPECT_EQ(dab_rows(dab)[j].run_count, count) << "row " << j;
    ++j;
  }
}
