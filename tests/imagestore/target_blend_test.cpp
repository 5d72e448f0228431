// The four-at-a-time blend toward targets against the plain blend, pixel for pixel, in every
// variant with and without opacity, on random rows, weights and noise; the channel methods'
// targets made in 16-bit lanes against those made one pixel at a time, for every pair of bytes.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "imagestore/composite/normal_family.h"
#include "imagestore/composite/screen_family.h"
#include "imagestore/composite/target_blend.h"
#include "imagestore/dither_noise.h"

namespace {

using namespace composite_rows;

struct target_blend_rows {
  std::vector<uint32_t> destination, source, target;
  std::vector<int32_t> noise;
};

// Random bytes everywhere; the noise anywhere in 0..32767, its two ends included.
target_blend_rows random_target_blend_rows(std::mt19937& random, int count) {
  target_blend_rows rows{std::vector<uint32_t>(size_t(count)), std::vector<uint32_t>(size_t(count)),
                         std::vector<uint32_t>(size_t(count)), std::vector<int32_t>(size_t(count))};
  for (auto* row : {&rows.destination, &rows.source, &rows.target})
    for (auto& pixel : *row) pixel = random();
  for (auto& offset : rows.noise) offset = int32_t(random() & 0x7FFF);
  rows.noise[0] = 0;
  rows.noise[size_t(count - 1)] = 32767;
  return rows;
}

// One variant: blocks of several lengths (tails of 0 to 3 plain pixels), at opacities from
// none to whole, with a target row of its own and with the item as its own target.
template <composite_variant variant, bool applies_opacity>
void expect_target_blend_equals_plain(std::mt19937& random) {
  for (const int count : {4, 7, 64, 255, 256})
    for (const uint32_t opacity : {0u, 1u, 32767u, 32768u, 65534u, 65535u, uint32_t(random() & 0xFFFF)})
      for (const bool item_is_target : {false, true}) {
        target_blend_rows rows = random_target_blend_rows(random, count);
        const uint32_t* target = item_is_target ? rows.source.data() : rows.target.data();
        std::vector<uint32_t> plain = rows.destination;
        blend_toward_targets_plain<variant, applies_opacity>(plain.data(), rows.source.data(), target,
                                                             rows.noise.data(), 0, count, opacity);
        blend_toward_targets<variant, applies_opacity>(rows.destination.data(), rows.source.data(),
                                                       target, rows.noise.data(), count, opacity, true);
        ASSERT_EQ(rows.destination, plain) << "variant " << int(variant) << (applies_opacity ? " at " : " whole, ")
                                           << opacity << ", " << count << " pixels";
      }
}

TEST(target_blend_test, FourAtATimeEqualsThePlainBlendInEveryVariant) {
  std::mt19937 random(85);
  [&]<std::size_t... variant>(std::index_sequence<variant...>) {
    (expect_target_blend_equals_plain<composite_variant(variant), true>(random), ...);
    (expect_target_blend_equals_plain<composite_variant(variant), false>(random), ...);
  }(std::make_index_sequence<composite_variant_count>{});
}

// Noise outside 0..32767 (a table the start-up did not fill) is blended the plain way.
TEST(target_blend_test, NoiseBeyondFifteenBitsTakesThePlainBlend) {
  std::mt19937 random(58);
  target_blend_rows rows = random_target_blend_rows(random, 64);
  rows.noise[5] = 40000;
  rows.noise[9] = -3;
  std::vector<uint32_t> plain = rows.destination;
  blend_toward_targets_plain<composite_variant::mask, true>(plain.data(), rows.source.data(), rows.target.data(),
                                                            rows.noise.data(), 0, 64, 50000);
  blend_toward_targets<composite_variant::mask, true>(rows.destination.data(), rows.source.data(),
                                                      rows.target.data(), rows.noise.data(), 64, 50000, false);
  EXPECT_EQ(rows.destination, plain);
}

// Pixel k of the rows puts item byte k >> 8 over destination byte k & 255 in every channel,
// each channel by a different bijection, under random mask bytes.
template <class method>
void expect_lane_targets_equal_pixel_targets() {
  std::mt19937 random(8585);
  constexpr int pairs = 65536;
  std::vector<uint32_t> source(pairs), destination(pairs), targets(pairs);
  for (uint32_t k = 0; k < pairs; ++k) {
    const uint32_t item = k >> 8, under = k & 255;
    source[k] = (random() << 24) | ((255 - item) << 16) | ((item ^ 0x5A) << 8) | item;
    destination[k] = (random() << 24) | ((under ^ 0xC3) << 16) | ((255 - under) << 8) | under;
  }
  method::targets(destination.data(), source.data(), targets.data(), pairs);
  for (size_t k = 0; k < pairs; ++k)
    ASSERT_EQ(targets[k] & pixel_colour_bits, method::target(destination[k], source[k]))
        << std::hex << source[k] << " over " << destination[k];
}

TEST(target_blend_test, LaneTargetsOfTheChannelMethodsEqualTheirPixelTargets) {
  expect_lane_targets_equal_pixel_targets<multiply_blend>();
  expect_lane_targets_equal_pixel_targets<screen_blend>();
  expect_lane_targets_equal_pixel_targets<overlay_blend>();
  expect_lane_targets_equal_pixel_targets<hard_light_blend>();
  expect_lane_targets_equal_pixel_targets<soft_light_blend>();
  expect_lane_targets_equal_pixel_targets<darken_blend>();
  expect_lane_targets_equal_pixel_targets<lighten_blend>();
}

// Where lighter blends toward the item, with the next noise offset, only where the item's
// luminance is greater: the rule pixel by pixel with blend_pixels.
TEST(target_blend_test, WhereLighterBlendsWithNoiseOnlyWhereTheItemIsLighter) {
  std::mt19937 random(5858);
  std::vector<int32_t> spread(dither_noise_count);
  for (int i = 0; i < dither_noise_count; ++i) spread[size_t(i)] = 5461 + i * 21845 / (dither_noise_count - 1);
  const dither_noise_table saved = dither_noise;
  dither_noise = {spread.data(), spread.data(), spread.data() + spread.size()};
  const auto luminance = [](uint32_t p) {
    return 30 * pixel_channel(p, 16) + 59 * pixel_channel(p, 8) + 11 * pixel_channel(p, 0);
  };
  for (const composite_variant variant : {composite_variant::coverage, composite_variant::mask_dest_inverse})
    for (const uint16_t opacity : {uint16_t(65535), uint16_t(30000)}) {
      target_blend_rows rows = random_target_blend_rows(random, 600);
      for (size_t i = 0; i < 600; i += 7) rows.source[i] = rows.destination[i] ^ 0xFF000000;  // equal luminance
      layer_opacity = opacity;
      dither_noise.current = dither_noise.first + 17;
      std::vector<uint32_t> expected = rows.destination;
      for (size_t i = 0; i < expected.size(); ++i) {
        const uint32_t d = expected[i], s = rows.source[i];
        if (luminance(s) <= luminance(d)) continue;
        const uint32_t w = variant == composite_variant::coverage
                               ? (weight16<composite_variant::coverage>(s >> 24, d >> 24) * opacity) >> 16
                               : (weight16<composite_variant::mask_dest_inverse>(s >> 24, d >> 24) * opacity) >> 16;
        expected[i] = (blend_pixels(d, s, w) & pixel_colour_bits) | (d & pixel_mask_bits);
      }
      const int32_t* expected_cursor = dither_noise.current;
      dither_noise.current = dither_noise.first + 17;
      method_row_function(composite_where_lighter, variant, false)(rows.destination.data(), rows.source.data(), 600);
      EXPECT_EQ(rows.destination, expected) << int(variant) << " at " << opacity;
      EXPECT_EQ(dither_noise.current, expected_cursor) << "one offset a blended pixel";
    }
  dither_noise = saved;
}

// A row function under a noise table with offsets beyond 15 bits composites as its pixels one
// at a time do, the plain way.
TEST(target_blend_test, RowsUnderAWideNoiseTableEqualTheirPixelsOneByOne) {
  std::mt19937 random(5885);
  std::vector<int32_t> wide_noise(dither_noise_count);
  for (auto& offset : wide_noise) offset = int32_t(random() % 60000);
  const dither_noise_table saved = dither_noise;
  dither_noise = {wide_noise.data(), wide_noise.data(), wide_noise.data() + wide_noise.size()};
  layer_opacity = 45000;
  for (const int16_t method : {composite_default, composite_screen, composite_hue}) {
    const row_function row = method_row_function(method, composite_variant::coverage, false);
    target_blend_rows rows = random_target_blend_rows(random, 300);
    std::vector<uint32_t> one_by_one = rows.destination;
    dither_noise.current = dither_noise.first;
    row(rows.destination.data(), rows.source.data(), 300);
    dither_noise.current = dither_noise.first;
    for (size_t i = 0; i < one_by_one.size(); ++i) row(&one_by_one[i], &rows.source[i], 1);
    EXPECT_EQ(rows.destination, one_by_one) << "method " << method;
  }
  dither_noise = saved;
}

}  // namespace
