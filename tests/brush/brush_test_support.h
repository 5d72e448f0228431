// Shared fixtures of the brush tests: the current brush reset to its start values with no
// services installed, and the messages shown while a test runs.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "brush/brush_services.h"
#include "brush/brush_settings.h"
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
