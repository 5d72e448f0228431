// Shared fixture of the pen-store, method and span tests: density tables made by the density
// law, the dab values reset, and every process-wide slot the painting reads put back afterwards.
#pragma once

#include <array>

#include "brush/brush_methods.h"
#include "brush/dab_values.h"
#include "brush/pen_store.h"
#include "imagestore/density_tables.h"
#include "imagestore/image/image_record.h"
#include "materials/paper.h"
#include "brush_test_support.h"

class PenTest : public BrushTest {
 protected:
  void SetUp() override {
    BrushTest::SetUp();
    static std::array<int16_t, 256> density;
    static std::array<uint8_t, 10240> inverse;
    make_density_table(density.data());
    make_inverse_density_table(inverse.data(), generated_inverse_count());
    saved_tables = density_tables;
    set_density_tables(density.data(), inverse.data(), generated_inverse_count());
    saved_paper = current_paper;
    current_paper.grain = nullptr;
    saved_document = current_document;
    current_document = nullptr;
    saved_ramp = color_ramp;
    color_ramp = nullptr;
    dab_values = {};
    dab_values.direction = no_stroke_direction;
    set_dab_amounts(one, one);
    pen_store_neighbours = {};
  }

  void TearDown() override {
    density_tables = saved_tables;
    current_paper = saved_paper;
    current_document = saved_document;
    if (color_ramp != nullptr) DisposePtr(reinterpret_cast<Ptr>(color_ramp));  // made by build_color_ramp
    color_ramp = saved_ramp;
    pen_store_neighbours = {};
    store_proc = nullptr;
    row_proc = nullptr;
    span_proc = nullptr;
    BrushTest::TearDown();
  }

  density_tables_record saved_tables{};
  current_paper_record saved_paper{};
  image_record* saved_document = nullptr;
  uint32_t* saved_ramp = nullptr;
};

inline uint32_t pixel_of(uint32_t mask, uint32_t rgb) { return (mask << 24) | rgb; }
