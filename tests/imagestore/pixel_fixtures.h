// Known dither noise and the generated density tables, installed for a test and taken away after.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "imagestore/density_tables.h"
#include "imagestore/dither_noise.h"

// Offsets spread evenly over 5461..27306, first to last.
inline std::array<int32_t, dither_noise_count> spread_noise() {
  std::array<int32_t, dither_noise_count> noise{};
  for (int i = 0; i < dither_noise_count; ++i) noise[i] = 5461 + i * 21845 / (dither_noise_count - 1);
  return noise;
}

class pixel_test : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_noise_ = dither_noise;
    use_noise(spread_noise());
    saved_tables_ = density_tables;
    make_density_table(density_.data());
    inverse_.resize(size_t(generated_inverse_count()));
    make_inverse_density_table(inverse_.data(), int32_t(inverse_.size()));
    ASSERT_TRUE(set_density_tables(density_.data(), inverse_.data(), int32_t(inverse_.size())));
  }
  void TearDown() override {
    dither_noise = saved_noise_;
    density_tables = saved_tables_;
  }

  void use_noise(const std::array<int32_t, dither_noise_count>& noise) {
    noise_ = noise;
    dither_noise = {noise_.data(), noise_.data(), noise_.data() + noise_.size()};
  }
  // How far the noise cursor stands from the first entry.
  static long noise_position() { return dither_noise.current - dither_noise.first; }

  std::array<int32_t, dither_noise_count> noise_{};
  std::array<int16_t, 256> density_{};
  std::vector<uint8_t> inverse_;

 private:
  dither_noise_table saved_noise_{};
  density_tables_record saved_tables_{};
};
