// Shared fixtures of the brush tests: the current brush reset to its start values with no
// services installed, and the messages shown while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "brush/brush_services.h"
#include "brush/brush_settings.h"
#include "brush/dab_records.h"
#include "brush/dab_tables.h"
#include "shell/messages.h"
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
    brush_services = {};
    build_profile_tables();
    discard_dab_table(current_pen);
    init_brush_settings();
    budget = heap_budget();
  }

  void TearDown() override {
    heap_budget_set(budget);
    set_message_presenter(nullptr);
    brush_services = {};
  }

  Size budget = 0;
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
