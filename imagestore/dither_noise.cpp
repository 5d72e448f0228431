/*
 * Starts the shared noise table on a static block of 191 offsets, each 16384, with first and
 * current at its start.
 */
#include "imagestore/dither_noise.h"

#include <array>

namespace {

constexpr std::array<int32_t, dither_noise_count> half_unit_offsets() {
  std::array<int32_t, dither_noise_count> offsets{};
  offsets.fill(16384);
  return offsets;
}

std::array<int32_t, dither_noise_count> start_offsets = half_unit_offsets();

}  // namespace

dither_noise_table dither_noise = {start_offsets.data(), start_offsets.data(),
                                   start_offsets.data() + start_offsets.size()};
