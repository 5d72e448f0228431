// The formula evaluator on a small document: bytes read and written back, colour values,
// division by zero, the hue, saturation and lightness stores, the exchange, distance and angle,
// noise, the run-time messages and a row lookup over any positions.
#include <vector>

#include "effects/formula/formula_evaluator.h"
#include "imagestore/colour_forms.h"
#include "materials/current_colours.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/formula_fixture.h"

namespace {

// Fixture that runs compiled formulas on small documents. It keeps the global current colours and
// clears the message state.
class FormulaEvaluatorTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    ring_init(&formula);
    alerts_quiet = true;
    // The tests change current_colors.primary, which is global, so it is kept here and put back in
    // TearDown.
    kept_colours = current_colors;
    // Clears any messages left from before, so first_error reflects only this test.
    formula_messages = {};
  }
  void TearDown() override {
    dispose_formula_words(&formula);
    alerts_quiet = false;
    current_colors = kept_colours;
    EffectsTest::TearDown();
  }
  // A document of one row holding the pixels.
  image_record* document_of(const std::vector<uint32_t>& row) {
    image_record* document = make_flat_document(1, int16_t(row.size()));
    write_pixel_row(&document->image_grid, 0, 0, int16_t(row.size()), row.data());
    return document;
  }
  // Compiles and runs the formula over the whole image.
  bool run(image_record* image, std::initializer_list<formula_token> tokens, const formula_area* below = nullptr) {
    write_formula(&formula, tokens);
    const formula_instruction* program = nullptr;
    int16_t count = 0;
    EXPECT_TRUE(formula_compile(&formula, &program, &count));
    // The area is the whole image, {0, 0, height, width}. The optional below area serves the
    // channels that read the image under a floater.
    return run_formula({image, {0, 0, image->height, image->width}}, below, program, count);
  }
  ring_node formula;
  current_colors_record kept_colours;
};

TEST_F(FormulaEvaluatorTest, EveryByteReadAndWrittenBackIsUnchangedAndGreenTakesRedExactly) {
  std::vector<uint32_t> row(256);
  // Each pixel has mask 0x80, red b and blue 255 - b. For b = 7 that is 0x800700F8, and green =
  // red makes it 0x800707F8.
  for (uint32_t b = 0; b < 256; ++b) row[b] = 0x80000000u | b << 16 | (255 - b);
  image_record* document = document_of(row);
  ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_red}, {f_semicolon}, {f_green}, {f_assign}, {f_red}}));
  const std::vector<uint32_t> after = all_pixels(document);
  for (uint32_t b = 0; b < 256; ++b) EXPECT_EQ(after[b], row[b] | b << 8) << b;
}

TEST_F(FormulaEvaluatorTest, ColourValuesConstantsAndDivisionByZero) {
  struct value_case {
    const char* what;
    std::initializer_list<formula_token> tokens;
    uint8_t red;
  };
  // The primary colour's red is 128, held in byte 2.
  current_colors.primary = 0x00800000;
  image_record* document = document_of({0x00400000, 0x00C80000});
  // 4096 is one and gives 255. One over zero gives 255. Zero minus one over zero divides first and
  // gives 0. Zero over zero gives 255.
  const value_case cases[] = {
      {"primary 128", {{f_red}, {f_assign}, {f_primary_red}}, 128},
      {"one", {{f_red}, {f_assign}, constant(4096)}, 255},
      {"one over zero", {{f_red}, {f_assign}, constant(4096), {f_over}, constant(0)}, 255},
      {"zero minus one over zero", {{f_red}, {f_assign}, constant(0), {f_minus}, constant(4096), {f_over}, constant(0)}, 0},
      {"zero over zero", {{f_red}, {f_assign}, constant(0), {f_over}, constant(0)}, 255},
  };
  for (const value_case& c : cases) {
    ASSERT_TRUE(run(document, c.tokens)) << c.what;
    EXPECT_EQ(uint8_t(pixel(document, 0, 0) >> 16), c.red) << c.what;
  }
  // A primary red of 200 is written back as 199, and 255 as 254.
  for (const auto& [component, written] : {std::pair{200u, 199u}, {255u, 254u}}) {
    current_colors.primary = component << 16;
    ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_primary_red}}));
    EXPECT_EQ(pixel(document, 1, 0) >> 16 & 0xFF, written) << component;
  }
  // Doubling clamps at 255.
  write_pixel_row(&document->image_grid, 0, 0, 2, std::vector<uint32_t>{0x00400000, 0x00C80000}.data());
  // 8192 is two: red 0x40 doubles to 0x80, and 0xC8 doubles to 400, which clamps to 0xFF.
  ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_red}, {f_times}, constant(8192)}));
  EXPECT_EQ(pixel(document, 0, 0), 0x00800000u);
  EXPECT_EQ(pixel(document, 1, 0), 0x00FF0000u);
}

TEST_F(FormulaEvaluatorTest, HueWrapsLightnessClampsTheMaskStaysAndExchangeSwaps) {
  const uint32_t start = 0x5A336699;
  image_record* document = document_of({start});
  // A hue of 1.25 wraps to 0.25, which the expected HLS form gives as hue byte 63. The top byte,
  // 0x5A, is kept.
  ASSERT_TRUE(run(document, {{f_hue}, {f_assign}, constant(4096), {f_plus}, constant(1024)}));
  EXPECT_EQ(pixel(document, 0, 0), hls_to_rgb(63u << 24 | (rgb_to_hls(start) & 0xFFFFFF)));
  EXPECT_EQ(pixel(document, 0, 0) >> 24, 0x5Au);
  const uint32_t hued = pixel(document, 0, 0);
  // A lightness of 1.25 clamps to 255 in the lightness byte, 0xFF00, of the HLS form.
  ASSERT_TRUE(run(document, {{f_lightness}, {f_assign}, constant(4096), {f_plus}, constant(1024)}));
  EXPECT_EQ(pixel(document, 0, 0), hls_to_rgb((rgb_to_hls(hued) & ~0xFF00u) | 0xFF00u));
  EXPECT_EQ(pixel(document, 0, 0) >> 24, 0x5Au);

  image_record* other = make_other_document(1, 2);
  write_pixel_row(&other->image_grid, 0, 0, 2, std::vector<uint32_t>{0x01020304, 0x05060708}.data());
  // The exchange swaps the red and blue bytes of every pixel and keeps mask and green: 0x01020304
  // becomes 0x01040302.
  ASSERT_TRUE(run(other, {{f_exchange}, {f_open}, {f_red}, {f_comma}, {f_blue}, {f_close}}));
  EXPECT_EQ(all_pixels(other), (std::vector<uint32_t>{0x01040302, 0x05080706}));
}

TEST_F(FormulaEvaluatorTest, DistanceAndAngleAroundTheCentre) {
  image_record* document = make_flat_document(9, 9);  // centre (4, 4), unit 4 pixels
  ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_distance}, {f_semicolon}, {f_green}, {f_assign}, {f_angle},
                             {f_plus}, constant(2048)}));
  auto red = [&](int16_t x, int16_t y) { return pixel(document, x, y) >> 16 & 0xFF; };
  auto green = [&](int16_t x, int16_t y) { return pixel(document, x, y) >> 8 & 0xFF; };
  // A distance of 4 pixels is one and gives 255, so 2 pixels gives 128. Adding 0.5 to the angle
  // gives 128 on the right (0), 191 below (0.25), 64 above (-0.25) and 0 on the left (-0.5).
  EXPECT_EQ(red(4, 4), 0u);
  EXPECT_EQ(red(8, 4), 255u);
  EXPECT_EQ(red(4, 0), 255u);
  EXPECT_EQ(red(6, 4), 128u);
  EXPECT_EQ(green(8, 4), 128u);  // right: 0
  EXPECT_EQ(green(4, 8), 191u);  // below: 0.25
  EXPECT_EQ(green(4, 0), 64u);   // above: -0.25
  EXPECT_EQ(green(0, 4), 0u);    // left: -0.5
}

// The noise row gives the same red down each column. Random green must differ between rows 0 and 1
// in more than half of the 64 columns.
TEST_F(FormulaEvaluatorTest, TheNoiseRowRepeatsDownAColumnAndRandomDoesNot) {
  image_record* document = make_flat_document(4, 64);
  ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_noise_row}, {f_semicolon}, {f_green}, {f_assign}, {f_random}}));
  int16_t green_differs = 0;
  for (int16_t x = 0; x < 64; ++x) {
    for (int16_t y = 1; y < 4; ++y) EXPECT_EQ(pixel(document, x, y) >> 16 & 0xFF, pixel(document, x, 0) >> 16 & 0xFF);
    green_differs += (pixel(document, x, 1) >> 8 & 0xFF) != (pixel(document, x, 0) >> 8 & 0xFF);
  }
  EXPECT_GT(green_differs, 32);
}

TEST_F(FormulaEvaluatorTest, RunTimeMessagesStopBeforeAnyPixelChanges) {
  image_record* document = make_flat_document(3, 5);
  const std::vector<uint32_t> before = all_pixels(document);
  // Each failed run sets first_error and leaves every pixel as it was.
  EXPECT_FALSE(run(document, {{f_red}, {f_assign}, variable("a")}));
  EXPECT_EQ(formula_messages.first_error, message_variable_unset);
  EXPECT_FALSE(run(document, {{f_red}, {f_assign}, {f_red_below}}));
  EXPECT_EQ(formula_messages.first_error, message_needs_image_below);
  EXPECT_EQ(all_pixels(document), before);
  // A variable set in an earlier statement stays set for the rows after.
  EXPECT_TRUE(run(document, {variable("a"), {f_assign}, constant(0), {f_semicolon}, {f_red}, {f_assign}, variable("a")}));
}

TEST_F(FormulaEvaluatorTest, BelowChannelsReadTheImageUnderAFloaterAndTheSpareChannelsReadZero) {
  image_record* document = make_flat_document(4, 6);
  image_record* floater = make_other_document(2, 3);
  // Row 2 of the document is set to red 0xAB.
  write_pixel_row(&document->image_grid, 2, 0, 6, std::vector<uint32_t>(6, 0x00AB0000).data());
  // The area below covers rows 2 to 3 and columns 4 to 6. Column 6 lies past the 6-wide document's
  // edge.
  const formula_area below = {document, {2, 4, 4, 7}};  // one column past the image's edge
  ASSERT_TRUE(run(floater, {{f_red}, {f_assign}, {f_red_below}, {f_semicolon}, {f_green}, {f_assign}, {f_spare},
                            {f_plus}, constant(2048)},
                  &below));
  // Floater row 0 lies over document row 2, so its red is 0xAB. The spare channel reads 0, so
  // green is 0 + 0.5, which gives 0x80.
  EXPECT_EQ(pixel(floater, 0, 0) & 0xFFFF00, 0xAB8000u);
  EXPECT_EQ(pixel(floater, 1, 0) & 0xFFFF00, 0xAB8000u);
  EXPECT_EQ(pixel(floater, 2, 0) & 0xFFFF00, 0x008000u);  // outside the image below: 0
}

TEST_F(FormulaEvaluatorTest, RowLookupOfAnyPositionsStaysInTheRow) {
  image_record* document = make_flat_document(2, 7);
  // Extreme positions are included: zero, just below one, one, 0x8000 and 0x7FFF. Each run must
  // still succeed.
  for (uint16_t positions : {uint16_t(0), uint16_t(4095), uint16_t(4096), uint16_t(0x8000), uint16_t(0x7FFF), uint16_t(1)}) {
    ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_lookup}, {f_open}, {f_green}, {f_comma}, constant(positions),
                               {f_close}}));
    ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_lookup}, {f_open}, {f_across}, {f_comma}, {f_across}, {f_times},
                               constant(positions), {f_close}}));
  }
  // The identity lookup: each column's own span of the ramp.
  ASSERT_TRUE(run(document, {{f_red}, {f_assign}, {f_lookup}, {f_open}, {f_across}, {f_comma}, {f_across}, {f_close}}));
  // The leftmost column looks up the start of the ramp and gets 0.
  EXPECT_EQ(pixel(document, 0, 0) >> 16 & 0xFF, 0u);
}

}  // namespace
