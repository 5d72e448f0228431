// Fixture of the stroke tests: a 60 x 80 document shown 1:1 (window and image coordinates
// alike), a dab table of one 3 x 3 mask per sub-pixel phase, and a store that records every dab
// it is given in place of painting it (method 0 keeps the procedure selection from replacing it).
#pragma once

#include <memory>
#include <vector>

#include "brush/clone_source.h"
#include "brush/dab_placement.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_state.h"
#include "imagestore/undo/undo_store.h"
#include "materials/current_colours.h"
#include "pen_test_support.h"
#include "shell/random_numbers.h"

struct stored_dab {
  Point position;  // (v, h) of the dab's centre
  int phase;       // index of the mask among the set's
  uint32_t colour;
  int set;         // index of the set in the table
  Fixed bearing;   // of the stroke's point at the dab
  uint16_t carry_weight;
};

class StrokeTest : public PenTest {
 protected:
  static inline std::vector<stored_dab> dabs;
  static inline StrokeTest* current = nullptr;

  void SetUp() override {
    PenTest::SetUp();
    current = this;
    install_undo_store();
    document = new_image(60, 80, nullptr);
    ASSERT_NE(document, nullptr);
    document->zoom_index = 0;
    document->view_rect = {0, 0, 60, 80};
    document->window_center[0] = document->image_center[0];
    document->window_center[1] = document->image_center[1];
    current_document = document;
    stroke_state = {};
    stroke_neighbours = {};
    clone_source_image = nullptr;
    clone_offset = {0, 0};
    dabs.clear();
    current_colors.primary = 0x102030;
    current_colors.secondary = 0xF0E0D0;
    current_pen_method.method = 0;
    current_pen_method.spacing = one / 2;
    current_pen_method.opacity = one;
    current_pen_method.grain = one;
    for (int16_t* source : {&current_pen_method.size_source, &current_pen_method.angle_source,
                            &current_pen_method.color_source, &current_pen_method.opacity_source,
                            &current_pen_method.grain_source, &current_pen_method.jitter_source,
                            &current_pen_method.bleed_source, &current_pen_method.color_carry_source})
      *source = source_none;
    make_table({10 * one}, 1, 1);
    store_proc = [](Handle dab, Point position, image_record*) {
      dabs.push_back({position, current->phase_of(dab), dab_values.colour, current->set_of(dab),
                      stroke_state.last_point.bearing, stroke_state.carry_weight});
    };
  }

  void TearDown() override {
    free_table();
    current_document = nullptr;
    dispose_image_record(document);
    discard_undo_pool();
    stroke_state = {};
    stroke_neighbours = {};
    PenTest::TearDown();
  }

  // A table of sets of the given sizes (size-major inside each angle) with n phases a side.
  void make_table(std::vector<Fixed> sizes, int16_t angle_steps, int n) {
    free_table();
    const uint8_t grid[9] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    for (int16_t a = 0; a < angle_steps; ++a) {
      for (Fixed size : sizes) {
        auto set = std::make_unique<dab_set_record>();
        *set = {};
        set->size = size;
        set->transform[0] = set->transform[3] = one;
        set->phase_count = uint16_t(n);
        for (int k = 0; k < n * n; ++k) set->masks[k] = pack_dab_grid(grid, 3, 3, 3, 1, 1, size, 0, 0, 1);
        sets.push_back(std::move(set));
      }
    }
    table.clear();
    for (auto& set : sets) table.push_back(set.get());
    current_pen.dab_table = table.data();
    current_pen.dab_set_count = int16_t(table.size());
    current_pen.size_steps = int16_t(sizes.size());
    current_pen.angle_steps = angle_steps;
    current_pen.forward_transform[0] = current_pen.forward_transform[3] = one;
    current_pen.forward_transform[1] = current_pen.forward_transform[2] = 0;
  }

  void free_table() {
    if (current_pen.dab_table == table.data()) {
      current_pen.dab_table = nullptr;
      current_pen.dab_set_count = 0;
    }
    for (auto& set : sets)
      for (Handle& mask : set->masks)
        if (mask != nullptr) DisposeHandle(mask);
    sets.clear();
    table.clear();
  }

  int phase_of(Handle dab) const {
    for (const auto& set : sets)
      for (int k = 0; k < max_dab_phases * max_dab_phases; ++k)
        if (set->masks[k] == dab) return k;
    return -1;
  }
  int set_of(Handle dab) const {
    for (size_t i = 0; i < sets.size(); ++i)
      for (Handle mask : sets[i]->masks)
        if (mask == dab) return int(i);
    return -1;
  }

  static stroke_sample sample_at(double x, double y, int32_t time = 0) {
    return {Fixed(x * 65536), Fixed(y * 65536), time, one, 0, 0};
  }
  // A stroke through the points, one tick apart.
  static void stroke_through(std::initializer_list<std::pair<double, double>> points) {
    int32_t time = 0;
    bool first = true;
    for (const auto& [x, y] : points) {
      stroke_sample s = sample_at(x, y, time++);
      if (first) start_stroke(&s, false, nullptr, 0);
      else stroke_to_point(&s);
      first = false;
    }
    end_stroke();
  }
  static std::vector<int16_t> dab_columns() {
    std::vector<int16_t> columns;
    for (const stored_dab& d : dabs) columns.push_back(d.position.h);
    return columns;
  }

  image_record* document = nullptr;
  std::vector<std::unique_ptr<dab_set_record>> sets;
  std::vector<dab_set_record*> table;
};
