// The branch-free merge of a feathered frisket's blurred mask gives the rule case by case: every
// pair of mask bytes, both senses, and whole random rows with their colours kept.
#include "masks/frisk_ren/feather_merge.h"

#include <gtest/gtest.h>

#include <random>

#include "frisket_fixtures.h"

namespace {

// The rule as cases: k = 255 - s is the blurred coverage.
uint8_t merge_rule(uint8_t m, uint8_t s, bool inverted) {
  int32_t k = 255 - s;
  if (!inverted) {
    if (k == 255) return 0;
    return s < 255 ? uint8_t(m - (k * m) / 255) : m;
  }
  if (k == 255) return 255;
  return k ? uint8_t((255 - m) * k / 255 + m) : m;
}

TEST(FeatherMergeRule, EveryPairOfMaskBytesInBothSenses) {
  for (bool inverted : {false, true})
    for (int m = 0; m < 256; ++m)
      for (int s = 0; s < 256; ++s)
        ASSERT_EQ(merged_mask(uint8_t(m), uint8_t(s), inverted), merge_rule(uint8_t(m), uint8_t(s), inverted))
            << m << " " << s << " " << inverted;
}

TEST(FeatherMergeRule, RandomRowsMergeByTheRuleAndKeepTheirColours) {
  std::mt19937 random(85);
  for (bool inverted : {false, true}) {
    pixel_image scratch(301, 3, 0), image(301, 3, 0);
    for (uint32_t& p : scratch.pixels) p = uint32_t(random());
    for (uint32_t& p : image.pixels) p = uint32_t(random());
    const std::vector<uint32_t> before = image.pixels;
    frisket_shape* f = rect_frisket(0, 0, 1, 1);
    if (inverted) f->flags |= frisket_inverted;
    ASSERT_TRUE(merge_feathered_mask(scratch.rows(), image.rows(), {0, 0, 3, 301}, f));
    for (size_t i = 0; i < before.size(); ++i) {
      const uint8_t expected = merge_rule(uint8_t(before[i] >> 24), uint8_t(scratch.pixels[i] >> 24), inverted);
      ASSERT_EQ(image.pixels[i], (before[i] & 0xFFFFFF) | uint32_t(expected) << 24) << i << " " << inverted;
    }
    free_frisket_shape(f);
  }
}

}  // namespace
