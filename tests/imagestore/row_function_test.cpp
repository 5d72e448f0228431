/*
 * Tests how composite row functions are selected and what each one writes.
 * `select_composite_row_function` and `select_item_composite_row_function` store their choice in
 * the global `composite_row_function` and set `layer_opacity`; the `selected` helper reads that
 * global back at once. Each test then runs the chosen function on rows and compares the result
 * with a reference built from `blend_pixels`, the variant weight table or `random_next`. The tests
 * share two pieces of global state, the `dither_noise` cursor and `random_generator`, and rewind
 * or restore them so the reference and the row function start from the same noise offset and the
 * same seed.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "imagestore/composite/composite_method.h"
#include "imagestore/pixel_math.h"
#include "pixel_fixtures.h"
#include "shell/random_numbers.h"

namespace {

using row_function_test = pixel_test;

// Full opacity, the largest 16-bit value; several selections treat exactly this value differently
// from anything below it.
constexpr uint16_t opaque = 65535;

// Builds the fields in aggregate order; the mask bytes and the mask-editing flag default to 0.
composite_fields item_of(int16_t method, uint16_t opacity, uint8_t mask_on = 0,
                         uint8_t mask_inverted = 0, uint8_t frisket_shown = 0,
                         uint8_t frisket_inverted = 0, uint8_t mask_editing = 0) {
  return {method, opacity, mask_on, mask_inverted, frisket_shown, frisket_inverted, mask_editing};
}

// The selector returns nothing and overwrites one global, so this must read it right after the
// call, before any other selection. Row functions are plain function pointers, so the tests
// compare them by identity.
row_function selected(const composite_fields& item) {
  select_composite_row_function(item);
  return composite_row_function;
}

// Every selection there is: methods, opacities (0, partial, full), the four mask bytes and the
// mask view. Values outside 0..24 included.
std::set<row_function> every_selected_row_function() {
  // Makes 29 methods × 3 opacities × 32 byte patterns = 2784 selections, and the set keeps each
  // distinct pointer once. Bit 0 of `bytes` is `mask_on`, bit 1 `mask_inverted`, bit 2
  // `frisket_shown`, bit 3 `frisket_inverted` and bit 4 `mask_editing`; for example, bytes = 5
  // gives 1, 0, 1, 0, 0.
  std::set<row_function> functions;
  for (int16_t method = -2; method <= 26; ++method)
    for (const uint16_t opacity : {uint16_t(0), uint16_t(40000), opaque})
      for (int bytes = 0; bytes < 32; ++bytes)
        functions.insert(selected(item_of(method, opacity, bytes & 1, (bytes >> 1) & 1,
                                          (bytes >> 2) & 1, (bytes >> 3) & 1, (bytes >> 4) & 1)));
  return functions;
}

// Uses full 32-bit draws, so the top mask byte of each pixel is random too, not just its colour.
std::vector<uint32_t> random_row(std::mt19937& random, size_t count) {
  std::vector<uint32_t> row(count);
  for (auto& pixel : row) pixel = random();
  return row;
}

// Across all 2784 selections exactly 183 distinct pointers must appear, and a null one never.
TEST_F(row_function_test, SelectionReachesAll183RowFunctionsAndNeverNone) {
  const std::set<row_function> functions = every_selected_row_function();
  EXPECT_EQ(functions.size(), 183u);
  EXPECT_EQ(functions.count(nullptr), 0u);
}

// Leaves mask editing off and uses only nonzero opacities, so the empty function never hides a
// difference between methods.
TEST_F(row_function_test, AliasMethodsAndMethodsWithoutBlendSelectAsTheirStandIns) {
  for (int bytes = 0; bytes < 16; ++bytes)
    for (const uint16_t opacity : {uint16_t(1), uint16_t(30000), opaque}) {
      const auto with = [&](int16_t method) {
        return selected(item_of(method, opacity, bytes & 1, (bytes >> 1) & 1, (bytes >> 2) & 1,
                                (bytes >> 3) & 1));
      };
      EXPECT_EQ(with(composite_normal), with(composite_default));
      EXPECT_EQ(with(composite_multiply_alt), with(composite_multiply));
      // Codes 7, 10, 16 and 20 have no blend of their own, and the rest lie outside 0..24; each
      // must select the same function as the default method.
      for (const int16_t method : {7, 10, 16, 20, -1, 25, 1000, -32768}) {
        // Selects another method first, so each comparison also shows that a selection does not
        // carry over from the one before it.
        with(composite_screen);
        EXPECT_EQ(with(method), with(composite_default)) << "method " << method;
      }
    }
}

// At opacity 0 every method, with or without mask editing, must give `empty_row_function` and a
// `layer_opacity` of 0. That function must leave the row untouched and never move the noise
// cursor.
TEST_F(row_function_test, OpacityZeroChangesNothingAndTakesNoNoise) {
  std::mt19937 random(3);
  for (int16_t method = -1; method <= 25; ++method)
    for (const uint8_t mask_editing : {0, 1}) {
      const row_function row = selected(item_of(method, 0, 1, 0, 1, 1, mask_editing));
      EXPECT_EQ(row, &empty_row_function);
      EXPECT_EQ(layer_opacity, 0);
      auto destination = random_row(random, 16);
      const auto before = destination;
      row(destination.data(), random_row(random, 16).data(), 16);
      EXPECT_EQ(destination, before);
      EXPECT_EQ(noise_position(), 0);
    }
}

// The variant table, written out: which bytes give which weight.
struct variant_case {
  uint8_t mask_on, mask_inverted, frisket_shown, frisket_inverted;
  // Multiplying by 257 stretches 0..255 onto 0..65535 (255 × 257 = 65535); a product of two mask
  // bytes tops out at 65025.
  uint32_t (*weight16)(uint32_t sm, uint32_t dm);  // none: the opacity itself
};

// For example, with mask on, not inverted and no frisket, a source mask of 0 gives (255 − 0) × 257
// = 65535, the full weight.
const variant_case variant_cases[] = {
    {1, 0, 0, 0, [](uint32_t sm, uint32_t) { return (255 - sm) * 257; }},
    {1, 0, 0, 1, [](uint32_t sm, uint32_t) { return (255 - sm) * 257; }},
    {1, 0, 1, 0, [](uint32_t sm, uint32_t dm) { return (255 - sm) * dm; }},
    {1, 0, 1, 1, [](uint32_t sm, uint32_t dm) { return (255 - sm) * (255 - dm); }},
    {1, 1, 0, 0, [](uint32_t sm, uint32_t) { return sm * 257; }},
    {1, 1, 1, 0, [](uint32_t sm, uint32_t dm) { return sm * dm; }},
    {1, 1, 1, 1, [](uint32_t sm, uint32_t dm) { return sm * (255 - dm); }},
    {0, 0, 0, 0, nullptr},
    {0, 1, 0, 1, nullptr},
    {0, 1, 1, 0, [](uint32_t, uint32_t dm) { return dm * 257; }},
    {0, 0, 1, 1, [](uint32_t, uint32_t dm) { return (255 - dm) * 257; }},
};

// The normal method against blend_pixels with the weight of the table: W16 at full opacity (a
// plain copy for `whole`), (W16 x opacity) >> 16 below it.
TEST_F(row_function_test, NormalRowsWeighByTheVariantTable) {
  std::mt19937 random(11);
  for (const auto& v : variant_cases)
    for (const uint16_t opacity : {uint16_t(1), uint16_t(20000), uint16_t(65534), opaque}) {
      const auto source = random_row(random, 64);
      auto destination = random_row(random, 64);
      std::vector<uint32_t> expected(destination.size());
      for (size_t i = 0; i < destination.size(); ++i) {
        const uint32_t s = source[i], d = destination[i];
        const uint32_t w16 = v.weight16 ? v.weight16(s >> 24, d >> 24) : 0;
        // At full opacity the table weight is used as it is; below full it is scaled. For example,
        // w16 = 65535 at opacity 20000 gives (65535 × 20000) >> 16 = 19999.
        const uint32_t w = !v.weight16 ? opacity : opacity == opaque ? w16 : (w16 * opacity) >> 16;
        // A plain copy happens only with no table weight at full opacity; every other case goes
        // through `blend_pixels`, which reads the noise.
        const uint32_t colour = !v.weight16 && opacity == opaque ? s : blend_pixels(d, s, w);
        // The colour comes from the blend, while the mask byte always stays the destination's.
        expected[i] = (colour & pixel_colour_bits) | (d & pixel_mask_bits);
      }
      // The reference blends moved the noise cursor; recording how far they moved it and then
      // rewinding lets the row function start from the same offset and be checked for using
      // exactly as many offsets.
      const long noise_used = noise_position();
      dither_noise.current = dither_noise.first;
      selected(item_of(composite_default, opacity, v.mask_on, v.mask_inverted, v.frisket_shown,
                       v.frisket_inverted))(destination.data(), source.data(), 64);
      EXPECT_EQ(destination, expected) << int(v.mask_on) << int(v.mask_inverted)
                                       << int(v.frisket_shown) << int(v.frisket_inverted)
                                       << " at " << opacity;
      EXPECT_EQ(noise_position(), noise_used) << "one noise offset per blended pixel";
      dither_noise.current = dither_noise.first;
    }
}

// Mask off at full opacity copies only the colour bits: each destination keeps its own top byte
// and no noise is read.
TEST_F(row_function_test, OpaqueUnmaskedNormalCopiesWithoutNoise) {
  const uint32_t source[] = {0x00123456, 0xFFABCDEF};
  uint32_t destination[] = {0x7F000000, 0x01FFFFFF};
  selected(item_of(composite_normal, opaque))(destination, source, 2);
  EXPECT_EQ(destination[0], 0x7F123456u);
  EXPECT_EQ(destination[1], 0x01ABCDEFu);
  EXPECT_EQ(noise_position(), 0);
}

TEST_F(row_function_test, CoverageDestMaskStopsShortOfTheTarget) {
  const uint32_t source[] = {0x00FFFFFF};
  uint32_t destination[] = {0xFF000000};
  selected(item_of(composite_default, opaque, 1, 0, 1, 0))(destination, source, 1);
  // Coverage with the destination mask shown gives a weight of (255 − 0) × 255 = 65025, not 65535.
  // Blending black toward white therefore stops one dithered step short, with the weight halved to
  // 15 bits.
  const uint32_t level = uint32_t((255 * (65025 >> 1) + noise_[0]) >> 15);  // 253
  EXPECT_EQ(destination[0], 0xFF000000 | level * 0x010101);
}

// Full weight (coverage, item mask 0, opaque: W = 65534) lands exactly on each method's target.
struct target_case {
  int16_t method;
  uint32_t source, destination, expected;
  long noise_used;
};

// Sources and destinations have mask byte 0. With mask on, not inverted, each case therefore runs
// at the full coverage weight, and the result is the method's own target colour.
const target_case target_cases[] = {
    {composite_screen, 0xFFFFFF, 0x282828, 0xFFFFFF, 1},
    {composite_screen, 0x000000, 0x282828, 0x282828, 1},
    {composite_screen, 0x646464, 0x646464, 0xA1A1A1, 1},  // 255 - 155 x 155 / 255
    {composite_overlay, 0x4D4D4D, 0x808080, 0x4D4D4D, 1},
    {composite_overlay, 0xC8C8C8, 0x7F7F7F, 0xC7C7C7, 1},  // 2 x 127 x 200 / 255
    {composite_soft_light, 0xFFFFFF, 0x000000, 0x3F3F3F, 1},
    {composite_soft_light, 0x000000, 0xFFFFFF, 0xBFBFBF, 1},
    {composite_soft_light, 0x808080, 0x5A5A5A, 0x5A5A5A, 1},
    {composite_hard_light, 0xFFFFFF, 0x000000, 0xFEFEFE, 1},
    {composite_hard_light, 0xFFFFFF, 0x010101, 0xFFFFFF, 1},
    {composite_darken, 0x10C080, 0x806040, 0x106040, 1},
    {composite_lighten, 0x10C080, 0x806040, 0x80C080, 1},
    {composite_difference, 0xFFFFFF, 0x000000, 0xFEFEFE, 0},
    {composite_difference, 0x000000, 0x3C5A78, 0x3C5A78, 0},
    {composite_hue, 0xFF0000, 0x0000FF, 0xFF0000, 1},
    {composite_saturation, 0x646464, 0xFF0000, 0xFF0000, 0},  // a grey item changes nothing
    {composite_saturation, 0xFF0000, 0x808080, 0x000080, 1},  // grey has hue 0: blue
    {composite_luminosity, 0x646464, 0xFF0000, 0x640000, 1},
    {composite_colour, 0xFF0000, 0x646464, 0x640000, 1},
    {composite_hls_colour, 0xFF0000, 0x808080, 0xFF0101, 1},
    {composite_hls_transfer, 0x404040, 0xFF0000, 0xFF017F, 1},
    {composite_multiply, 0xFFFFFF, 0x640001, 0x630000, 1},
    {composite_multiply_alt, 0xFFFFFF, 0x640001, 0x630000, 1},
    {composite_invert, 0x123456, 0x80FF00, 0x7F00FF, 1},
    {composite_where_lighter, 0x808080, 0x808080, 0x808080, 0},
    {composite_where_lighter, 0x818080, 0x808080, 0x818080, 1},
    {composite_buildup, 0x000000, 0xFFFFFF, 0x000000, 0},
    {composite_buildup, 0xFFFFFF, 0x808080, 0x808080, 0},
};

TEST_F(row_function_test, FullWeightLandsOnEachMethodsTarget) {
  for (const auto& c : target_cases) {
    // The cursor is rewound for every case, so `noise_position` counts only the offsets this one
    // pixel used.
    dither_noise.current = dither_noise.first;
    const uint32_t source[] = {c.source};
    // Mask byte 0x5A on the destination checks that the byte passes through every method
    // unchanged.
    uint32_t destination[] = {0x5A000000 | c.destination};
    selected(item_of(c.method, opaque, 1, 0))(destination, source, 1);
    EXPECT_EQ(destination[0], 0x5A000000 | c.expected)
        << "method " << c.method << std::hex << ": " << c.source << " over " << c.destination;
    EXPECT_EQ(noise_position(), c.noise_used) << "method " << c.method;
  }
}

TEST_F(row_function_test, DifferenceScalesTheItemByTheWeight) {
  const uint32_t source[] = {0x00FFFFFF};
  uint32_t destination[] = {0x00101010};
  // Calls the selector directly; with mask off and frisket off the weight is the opacity itself.
  select_composite_row_function(item_of(composite_difference, 32768));  // whole: W = 32768
  composite_row_function(destination, source, 1);
  EXPECT_EQ(destination[0], 0x006F6F6Fu);  // 127 - 16
}

// Every variant draws once a pixel and takes the item where the draw is at most the weight.
TEST_F(row_function_test, DissolveTakesTheItemWhereADrawIsWithinTheWeight) {
  std::mt19937 random(9);
  for (const auto& v : variant_cases)
    for (const uint16_t opacity : {uint16_t(1), uint16_t(30000), opaque}) {
      const auto source = random_row(random, 200);
      auto destination = random_row(random, 200);
      // The seed falls in 1..0x7FFFFFFE, keeping it nonzero and below the modulus.
      random_generator = {int32_t(random() % 0x7FFFFFFE) + 1, true};
      // The reference loop advances the generator once per pixel. Restoring `start` before the row
      // runs makes the row replay the same draws, and its final seed must then equal `after`.
      const random_state start = random_generator;
      std::vector<uint32_t> expected(destination.size());
      for (size_t i = 0; i < destination.size(); ++i) {
        const uint32_t s = source[i], d = destination[i];
        // Unlike the normal method, dissolve scales the table weight by the opacity even at full
        // opacity.
        const uint32_t w = v.weight16 ? (v.weight16(s >> 24, d >> 24) * opacity) >> 16 : opacity;
        // The draw is bits 12..27 of the next random value, a number from 0 to 65535.
        const uint32_t draw = (uint32_t(random_next()) >> 12) & 0xFFFF;
        // The test is `<=`, so a draw of 0 takes the item even at weight 0.
        expected[i] = ((draw <= w ? s : d) & pixel_colour_bits) | (d & pixel_mask_bits);
      }
      const random_state after = random_generator;
      random_generator = start;
      selected(item_of(composite_dissolve, opacity, v.mask_on, v.mask_inverted, v.frisket_shown,
                       v.frisket_inverted))(destination.data(), source.data(), 200);
      EXPECT_EQ(destination, expected);
      EXPECT_EQ(random_generator.seed, after.seed) << "one step a pixel";
      EXPECT_EQ(noise_position(), 0);
    }
}

TEST_F(row_function_test, DissolveAtWeightZeroTakesTheItemOnlyOnADrawOfZero) {
  const uint32_t source[] = {0xFF123456};  // item mask 255: coverage weight 0
  random_generator = {4096, true};         // one step on: 4096 x 16807, a draw of 16807
  uint32_t destination[] = {0x00ABCDEF};
  selected(item_of(composite_dissolve, opaque, 1, 0))(destination, source, 1);
  EXPECT_EQ(destination[0], 0x00ABCDEFu);
  int32_t seed = 1;  // the first seed whose next step has bits 12 to 27 clear: a draw of 0
  while (((int64_t(seed) * 16807 % 0x7FFFFFFF) >> 12) & 0xFFFF) ++seed;
  random_generator = {seed, true};
  composite_row_function(destination, source, 1);
  EXPECT_EQ(destination[0], 0x00123456u);
}

TEST_F(row_function_test, MaskViewShowsTheItemMaskAsGrey) {
  const uint32_t source[] = {0xFF123456, 0x00ABCDEF, 0x80000000};
  // With `mask_editing` set and full opacity, each of these methods must select `show_mask_row`.
  // That function writes the source mask byte into all three colour channels and keeps the
  // destination's top byte. For example, 0x80 becomes 0x808080.
  for (const int16_t method : {0, 12, 9, 7}) {
    uint32_t destination[] = {0x11AAAAAA, 0x22AAAAAA, 0x33AAAAAA};
    const row_function row = selected(item_of(method, opaque, 1, 1, 1, 1, 1));
    EXPECT_EQ(row, &show_mask_row);
    row(destination, source, 3);
    EXPECT_EQ(destination[0], 0x11FFFFFFu);
    EXPECT_EQ(destination[1], 0x22000000u);
    EXPECT_EQ(destination[2], 0x33808080u);
    EXPECT_EQ(noise_position(), 0);
  }
  // Below full opacity `show_mask_row_opacity` is chosen instead, and it blends the grey toward
  // the destination by the opacity alone.
  const uint32_t expected = 0x11000000 | blend_pixels(0, 0xFFFFFF, 32768);  // W = opacity
  dither_noise.current = dither_noise.first;
  uint32_t destination[] = {0x11000000};
  const row_function row = selected(item_of(composite_screen, 32768, 1, 0, 1, 0, 1));
  EXPECT_EQ(row, &show_mask_row_opacity);
  row(destination, source, 1);
  EXPECT_EQ(destination[0], expected);
}

TEST_F(row_function_test, ShapeItemsUseTheirFillOrStrokeMethodInCoverage) {
  // The stroke method sits from bit 26 and the fill method from bit 20. The stroke flag picks one
  // of them, and `layer_opacity` takes the matching opacity.
  const uint32_t flags = uint32_t(composite_multiply) << 26 | uint32_t(composite_screen) << 20;
  const auto chosen = [](uint32_t f, uint16_t fill, uint16_t stroke_opacity, uint8_t stroke) {
    select_item_composite_row_function(f, fill, stroke_opacity, stroke);
    return composite_row_function;
  };
  EXPECT_EQ(chosen(flags, 100, 200, 1),
            method_row_function(composite_multiply, composite_variant::coverage, false));
  EXPECT_EQ(layer_opacity, 200);
  EXPECT_EQ(chosen(flags, 100, 200, 0),
            method_row_function(composite_screen, composite_variant::coverage, false));
  EXPECT_EQ(layer_opacity, 100);
  // Flags of 0 give the default method. At full fill opacity it selects `blend_row_by_coverage`,
  // and one step below it selects the opacity variant.
  EXPECT_EQ(chosen(0, opaque, 0, 0), blend_row_by_coverage);
  EXPECT_EQ(chosen(0, 65534, 0, 0), blend_row_by_coverage_opacity);
  EXPECT_EQ(chosen(flags, 0, 200, 0), &empty_row_function);
  // A fill field of 63 has no blend, so it falls back to the normal coverage-with-opacity
  // function.
  EXPECT_EQ(chosen(63u << 20, 300, 0, 0), blend_row_by_coverage_opacity) << "no blend: normal";
}

TEST_F(row_function_test, NoRowFunctionChangesADestinationMaskByte) {
  std::mt19937 random(5);
  for (const row_function row : every_selected_row_function())
    for (int pass = 0; pass < 4; ++pass) {
      // Sets `layer_opacity` directly because the row functions read it when they run, not when
      // they are selected. The first pass always uses full opacity.
      layer_opacity = uint16_t(pass == 0 ? opaque : random());
      const auto source = random_row(random, 120);
      auto destination = random_row(random, 120);
      const auto before = destination;
      row(destination.data(), source.data(), int16_t(destination.size()));
      for (size_t i = 0; i < destination.size(); ++i)
        ASSERT_EQ(destination[i] & pixel_mask_bits, before[i] & pixel_mask_bits);
    }
}

// Rows run in blocks; whatever their length, and from wherever the noise cursor stands, a row
// composites as its pixels composited one at a time, with the same noise and random draws.
TEST_F(row_function_test, LongRowsEqualTheirPixelsCompositedOneByOne) {
  std::mt19937 random(17);
  for (const row_function row : every_selected_row_function())
    for (const int16_t count : {int16_t(1), int16_t(255), int16_t(257), int16_t(700)}) {
      layer_opacity = uint16_t(random());
      const auto source = random_row(random, size_t(count));
      auto whole = random_row(random, size_t(count));
      auto one_by_one = whole;
      // Starting from a random noise offset and seed makes any block-by-block drift in noise or
      // draws show up as a mismatch.
      const long start = long(random() % dither_noise_count);
      random_generator = {int32_t(random() % 0x7FFFFFFE) + 1, true};
      const random_state seed = random_generator;
      dither_noise.current = dither_noise.first + start;
      row(whole.data(), source.data(), count);
      const long whole_noise = noise_position();
      dither_noise.current = dither_noise.first + start;
      random_generator = seed;
      // Before this per-pixel pass the cursor and seed are reset to what the whole-row run started
      // from.
      for (int16_t i = 0; i < count; ++i) row(&one_by_one[size_t(i)], &source[size_t(i)], 1);
      ASSERT_EQ(whole, one_by_one) << count << " pixels";
      ASSERT_EQ(noise_position(), whole_noise);
    }
}

// Every distinct function must treat counts of 0 and −5 as empty rows and write nothing.
TEST_F(row_function_test, CountsOfZeroOrLessCompositeNothing) {
  for (const row_function row : every_selected_row_function()) {
    uint32_t destination[] = {0x12345678};
    const uint32_t source[] = {0x87654321};
    layer_opacity = opaque;
    row(destination, source, 0);
    row(destination, source, -5);
    EXPECT_EQ(destination[0], 0x12345678u);
  }
}

}  // namespace
