// Posterize, Tint, Threshold, Texture to Grey and Map Luminance to Gradation: their row kernels
// over small rows, and each command through its dialog with the program's resources; Fade over
// the step a command left, at full, none and half, on the image and on the wet layer, and its
// preview of floater and wet-layer steps.
#include <array>
#include <vector>

#include "effects/colour/gradation_map.h"
#include "effects/colour/texture_to_grey.h"
#include "effects/colour/threshold.h"
#include "effects/colour/tint.h"
#include "effects/fade.h"
#include "effects/tone/posterize.h"
#include "imagestore/density_tables.h"
#include "imagestore/pixels/pixel_rows.h"
#include "imagestore/pixels/row_blends.h"
#include "materials/current_colours.h"
#include "materials/gradations/gradation.h"
#include "shell/menus/undo_items.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

// Packs a level of 0..255 into all three colour bytes with a zero mask byte; for example, 128
// gives 0x00808080.
uint32_t grey_of(uint32_t v) { return v << 16 | v << 8 | v; }

// Density tables for the build-up mixes, put back afterwards.
class ToneEffectsTest : public EffectsTest {
 protected:
  // Saves the global density tables, then builds a table and its inverse and installs them.
  // TearDown puts the saved record back, so tests outside this fixture see the tables unchanged.
  void SetUp() override {
    EffectsTest::SetUp();
    kept_tables = density_tables;
    make_density_table(density_values.data());
    // The inverse is sized by generated_inverse_count before it is made, and that same size is
    // passed to both calls that follow.
    inverse.resize(size_t(generated_inverse_count()));
    make_inverse_density_table(inverse.data(), int32_t(inverse.size()));
    ASSERT_TRUE(set_density_tables(density_values.data(), inverse.data(), int32_t(inverse.size())));
  }
  void TearDown() override {
    density_tables = kept_tables;
    EffectsTest::TearDown();
  }
  // kept_tables holds the global record as it was before SetUp. density_values and inverse hold
  // the data handed to set_density_tables and live as long as the fixture.
  density_tables_record kept_tables{};
  std::array<int16_t, 256> density_values{};
  std::vector<uint8_t> inverse;
};

// Level k of n lands on k x 255 / (n - 1), truncated. With 2 levels the halves go to 0 and 255.
// With 128 levels each pair of inputs shares one level (0, 2, 4, ...). With 8 levels, level 4
// gives 1020 / 7 = 145.
TEST(PosterizeTable, SpacesTheLevelsEvenly) {
  uint8_t table[256];
  posterize_table(table, 2);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(table[i], i < 128 ? 0 : 255) << i;
  posterize_table(table, 128);
  EXPECT_EQ((std::vector<int>{table[0], table[1], table[2], table[3], table[4], table[5], table[255]}),
            (std::vector<int>{0, 0, 2, 2, 4, 4, 255}));
  posterize_table(table, 8);
  std::vector<int> used;
  // Keeps a value only when it differs from the last one kept, leaving the distinct levels in
  // order.
  for (int i = 0; i < 256; ++i)
    if (used.empty() || used.back() != table[i]) used.push_back(table[i]);
  EXPECT_EQ(used, (std::vector<int>{0, 36, 72, 109, 145, 182, 218, 255}));
}

// With 2 levels, each byte at 128 or above becomes 255 and each byte below becomes 0: 0x80 goes to
// 0xFF, and 0x7F and 0x10 go to 0, with the mask 0x40 kept. With mask_bytes set, only the mask
// 0x90 moves, to 0xFF.
TEST(PosterizeRow, ChangesTheColoursOrOnAMaskEditingTargetTheMaskAlone) {
  posterize_pass pass{};
  posterize_table(pass.table, 2);
  uint32_t row[] = {0x40807F10};
  pass.mask_bytes = false;
  posterize_row(row, 0, 0, 1, &pass);
  EXPECT_EQ(row[0], 0x40FF0000u);
  row[0] = 0x90807F10;
  pass.mask_bytes = true;
  posterize_row(row, 0, 0, 1, &pass);
  EXPECT_EQ(row[0], 0xFF807F10u);
}

TEST_F(ToneEffectsTest, TintCoversBuildsUpAndWeighsByTheMaskSource) {
  const uint32_t colour = 0x00C03020;
  uint8_t weights[4];
  uint32_t clone_row[4];
  // The lambda takes the row by value, so every call starts from the same source row. weights and
  // clone_row give the pass four pixels of room, enough for the widest row used.
  auto tinted = [&](tint_settings settings, std::vector<uint32_t> row) {
    tint_pass pass = tint_pass_of(settings, colour);
    pass.weights = weights;
    pass.clone_row = clone_row;
    tint_row(row.data(), 0, 0, int16_t(row.size()), &pass);
    return row;
  };
  // For the negative cover below, each channel moves half its distance away from 0xC03020. Green
  // goes from 0x40 = 64 to 64 + 0.5 x (64 - 48) = 72 = 0x48. Red is held at 255. Blue already
  // equals the colour's 0x20 and stays.
  const std::vector<uint32_t> row = {0x12345678, 0x00FFFFFF, 0xFF000000, 0x00808080};
  // Full cover gives the colour exactly, mask bytes kept.
  EXPECT_EQ(tinted({1.0, tint_cover, 1}, row), (std::vector<uint32_t>{0x12C03020, 0x00C03020, 0xFFC03020, 0x00C03020}));
  // Nothing changes at 0.
  EXPECT_EQ(tinted({0.0, tint_cover, 1}, row), row);
  // Build-up ignores the sign.
  EXPECT_EQ(tinted({-0.6, tint_build_up, 1}, row), tinted({0.6, tint_build_up, 1}, row));
  // A negative cover moves away from the colour, held to 0..255.
  EXPECT_EQ(tinted({-0.5, tint_cover, 1}, {0x00FF4020})[0], 0x00FF4820u);
  // The mask as source: mask 0 untinted, mask 255 covered whole.
  EXPECT_EQ(tinted({1.0, tint_cover, 3}, {0x00808080, 0xFF808080}),
            (std::vector<uint32_t>{0x00808080, 0xFFC03020}));
}

TEST(ThresholdRow, TheMaskSourceNeverReachesTheFirstColourAtTheStartingThresholds) {
  threshold_settings settings;
  settings.source = 2;  // the mask
  threshold_pass pass = threshold_pass_of(settings);
  // The starting first threshold of 281 lies above any byte value, so an unmasked pixel cannot
  // reach it. With the mask as source, the mask byte adds to the luminance, as 100 + 200 = 300
  // shows.
  EXPECT_EQ(pass.first, 281);
  EXPECT_EQ(pass.second, 204);
  uint8_t weights[4];
  uint32_t clone_row[4];
  pass.weights = weights;
  pass.clone_row = clone_row;
  // Luminance 255, 205, 204 with mask 0, and 100 with mask 200 (v 300 > 281).
  uint32_t row[] = {0x00FFFFFF, 0x00CDCDCD, 0x00CCCCCC, 0xC8646464};
  // Traced against 281 and 204: luminances 255 and 205 pass 204 but not 281 and take 0x008000. 204
  // does not pass 204 and gives 0. Only the masked pixel's 300 passes 281.
  threshold_row(row, 0, 0, 4, &pass);
  EXPECT_EQ(row[0], 0x00008000u);
  EXPECT_EQ(row[1], 0x00008000u);
  EXPECT_EQ(row[2], 0x00000000u);
  EXPECT_EQ(row[3], 0xC8FFFFFFu) << "a masked pixel reaches the first colour, its mask kept";
}

TEST(GreyRow, StartingSettingsGiveAHardGrainAndNoContrastMidGrey) {
  uint8_t weights[3];
  uint32_t clone_row[3];
  grey_settings settings;
  settings.source = 2;  // the mask byte stands in for the grain: 0 and 255
  grey_pass pass = grey_pass_of(settings, false);
  // With the starting level of 281 and the steep contrast, mask bytes 0 and 255 go straight to
  // pure black and pure white; the white pixel keeps its mask byte.
  EXPECT_EQ(pass.level, 281);
  EXPECT_EQ(pass.contrast, 9 * 65536);
  pass.weights = weights;
  pass.clone_row = clone_row;
  uint32_t row[] = {0x00FFFFFF, 0xFFFFFFFF};
  grey_row(row, 0, 0, 2, &pass);
  EXPECT_EQ(row[0], 0x00000000u);
  EXPECT_EQ(row[1], 0xFFFFFFFFu);
  // Contrast 0 flattens every pixel to grey 128 whatever its colour, keeping each mask byte, so
  // 0x7F123456 becomes 0x7F808080.
  settings.contrast = 0;
  pass = grey_pass_of(settings, false);
  pass.weights = weights;
  pass.clone_row = clone_row;
  uint32_t flat[] = {0x00000000, 0x7F123456, 0xFFFFFFFF};
  grey_row(flat, 0, 0, 3, &pass);
  EXPECT_EQ(flat[0], grey_of(128));
  EXPECT_EQ(flat[1], 0x7F000000u | grey_of(128));
  // On a mask-editing target the mask byte is made from itself and the colour is kept.
  settings = {0.5, 0.0, 1.0, 2};
  pass = grey_pass_of(settings, true);
  pass.weights = weights;
  pass.clone_row = clone_row;
  uint32_t mask[] = {0x40123456};
  grey_row(mask, 0, 0, 1, &pass);
  EXPECT_EQ(mask[0], 0x40123456u);
}

TEST(GradationMapRow, OffsetsShiftCyclicallyAlongTheRamp) {
  // Each ramp entry holds its own index, so an output pixel shows which place along the ramp was
  // read.
  std::vector<uint32_t> ramp(8192);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint32_t(i);
  struct offset_case {
    double offset;
    uint32_t black, white, grey;  // grey: 0x808080, place 32896
  };
  // The case table gives the ramp place expected for black, white and grey at each offset. Offset
  // 0.5 moves black from 0 to 2048, and moves grey from 2056 to 2056 + 2048 - 4096 = 8.
  const offset_case cases[] = {{0.0, 0, 4096, 2056}, {0.5, 2048, 2048, 8}, {1.0, 0, 0, 2056}};
  for (const offset_case& c : cases) {
    const gradation_map_pass pass = gradation_map_pass_of(c.offset, ramp.data());
    uint32_t row[] = {0x33000000, 0x00FFFFFF, 0x00808080};
    gradation_map_row(row, 0, 0, 3, &pass);
    // The black pixel's mask byte 0x33 comes through unchanged over the ramp value.
    EXPECT_EQ(row[0], 0x33000000u | c.black) << c.offset;
    EXPECT_EQ(row[1], c.white) << c.offset;
    EXPECT_EQ(row[2], c.grey) << c.offset;
  }
}

// faded_pixel at weight 0 returns its first argument. At 65535 it takes the second argument's
// colour under the first's mask byte. faded_wet_pixel keeps an empty first pixel empty and reads
// an empty second pixel as white.
TEST(FadedPixels, WetPaintKeepsEmptyPixelsEmptyAndReadsEmptySavesAsWhite) {
  EXPECT_EQ(faded_wet_pixel(0, 0x00102030, 65535), 0u);
  EXPECT_EQ(faded_wet_pixel(0x40000000, 0, 65535), 0x40FFFFFFu);
  EXPECT_EQ(faded_pixel(0x40000000, 0x80FFFFFF, 65535), 0x40FFFFFFu);
  EXPECT_EQ(faded_pixel(0x40102030, 0x80FFFFFF, 0), 0x40102030u);
}

// The commands over a marquee, with the dialogs answered by keys.
class ToneCommandsTest : public ToneEffectsTest {
 protected:
  // Opens the headless dialogs so commands can be answered with queued keys. The marquee covers
  // rows 1 to 8 and columns 2 to 10 of a 10 x 12 document, leaving pixel 0 outside it.
  void SetUp() override {
    ToneEffectsTest::SetUp();
    dialogs.open();
    init_current_colors();
    document = make_flat_document(10, 12);
    document->header.selected = 1;
    document->header.bounds = {1, 2, 9, 11};
    // Sources that need no paper.
    tint.source = 4;
    threshold.source = 3;
    grey.source = 3;
  }
  void TearDown() override {
    // The three settings and the current gradation are globals, so they are reset here and the
    // gradation handle is freed when present.
    tint = {};
    threshold = {};
    grey = {};
    dialogs.close();
    if (current_gradation.record != nullptr) DisposeHandle(current_gradation.record);
    current_gradation = {};
    ToneEffectsTest::TearDown();
  }
  headless_dialogs dialogs;
  image_record* document = nullptr;
};

// Pairs each command with the undo name id that its OK step must carry.
struct tone_command {
  const char* name;
  void (*run)();
  int16_t undo_name;
};
const tone_command tone_commands[] = {
    {"Posterize", posterize_command, 23},
    {"Tint", tint_dialog, 18},
    {"Threshold", threshold_command, 15},
    {"Texture to Grey", texture_to_grey_command, 149},
    {"Map Luminance to Gradation", luminance_to_gradation_command, 148},
};

TEST_F(ToneCommandsTest, OkLeavesOneUndoableStepOfTheCommandsNameKeepingTheMaskAndCancelNone) {
  for (const tone_command& command : tone_commands) {
    const std::vector<uint32_t> before = all_pixels(document);
    const int16_t steps = undo_count(document);
    // Each queued key answers the dialog that the next run opens: Escape (27) cancels, then Return
    // accepts.
    headless_push_key(27);
    command.run();
    ASSERT_EQ(undo_count(document), steps) << command.name << ": Cancel";
    ASSERT_EQ(all_pixels(document), before) << command.name << ": Cancel";
    headless_push_key('\r');
    command.run();
    ASSERT_EQ(undo_count(document), steps + 1) << command.name;
    EXPECT_EQ(newest_undo_record(document)->menu_name_id, command.undo_name) << command.name;
    const std::vector<uint32_t> after = all_pixels(document);
    EXPECT_NE(after, before) << command.name;
    // The mask is the top byte of each pixel, and it must match before and after everywhere,
    // inside the marquee too.
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i] >> 24, before[i] >> 24) << command.name << " " << i;
    EXPECT_EQ(after[0], before[0]) << command.name << ": outside the selection";
    undo_last(false);
    ASSERT_EQ(all_pixels(document), before) << command.name << ": Undo";
    tick();
  }
}

TEST_F(ToneCommandsTest, TextureToGreyOnAFloaterMarksTheDocumentChanged) {
  image_record* floater = add_floater(&document->header, {2, 2, 8, 10}, 3);
  floating_of(document) = 1;
  document->current_item = &floater->header;
  // changed is cleared first, so only the command can set it. The step is counted on the document
  // although it is the floater's pixels that change.
  document->changed = 0;
  const std::vector<uint32_t> before = all_pixels(floater);
  headless_push_key('\r');
  texture_to_grey_command();
  EXPECT_NE(all_pixels(floater), before);
  EXPECT_EQ(undo_count(document), 1);
  EXPECT_TRUE(document->changed) << "so that closing asks to save the change";
}

TEST_F(ToneCommandsTest, PosterizeRefusesALevelCountOutOfRangeOnOk) {
  posterize_levels = 8;
  // 200 is refused: the field shows 8 again and the dialog stays; Escape then ends it.
  headless_dialogs::type_keys("200\r\x1b");
  // The keys are queued before the command runs, so the dialog reads them as typed.
  posterize_command();
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_EQ(posterize_levels, 8);
  headless_dialogs::type_keys("2\r");
  posterize_command();
  EXPECT_EQ(posterize_levels, 2);
  // Two levels leave every colour byte inside the marquee at 0 or 255.
  for (uint32_t v : pixels_of(document, document->header.bounds))
    for (int shift : {0, 8, 16}) ASSERT_TRUE(((v >> shift) & 255) == 0 || ((v >> shift) & 255) == 255) << std::hex << v;
  // posterize_levels is a global, so it is put back to 8 for later tests.
  posterize_levels = 8;
}

TEST_F(ToneCommandsTest, FadeMixesTheLastChangeBackAndLeavesItsStepToUndo) {
  const std::vector<uint32_t> before = all_pixels(document);
  headless_push_key('\r');
  posterize_command();
  const std::vector<uint32_t> posterized = all_pixels(document);
  ASSERT_NE(posterized, before);
  ASSERT_NE(fadeable_undo_record(document), nullptr);

  // fade_amount is a percentage: 0 leaves the posterized pixels, and 100 gives back the pixels
  // saved by the step.
  fade_amount = 0;
  headless_push_key('\r');
  fade_command();
  EXPECT_EQ(all_pixels(document), posterized) << "0 % changes nothing";

  fade_amount = 100;
  headless_push_key('\r');
  fade_command();
  EXPECT_EQ(all_pixels(document), before) << "100 % gives the saved pixels";
  EXPECT_EQ(undo_count(document), 1) << "Fade adds no step";
  EXPECT_TRUE(document->changed);

  // The step that Fade left in place still undoes to the pixels before Posterize.
  undo_last(false);
  EXPECT_EQ(all_pixels(document), before) << "Undo still restores the image before the change";
  // fade_amount is a global; it is set to 50 here rather than left at 100.
  fade_amount = 50;
}

TEST_F(ToneCommandsTest, FadeLeavesAMaskStepAndAWetLayerStepAsTheyShouldBe) {
  // A step saved in the mask-only mode is not offered to Fade, and undo_last(true) then undoes it
  // before the wet-layer part.
  save_rect_for_undo_mode(document, document->header.bounds, true, 23);
  EXPECT_EQ(fadeable_undo_record(document), nullptr) << "a mask-only step cannot be faded";
  undo_last(true);

  // Wet paint over part of an empty wet layer, faded whole: the paint goes back to empty, the
  // pixels never painted stay empty.
  ASSERT_TRUE(make_tile_grid(&document->wet_grid, document, document->width, document->height, tiles_cleared));
  document->wet_on = 1;
  save_rect_for_undo(document, document->header.bounds, 1);
  undo_record* record = newest_undo_record(document);
  // The record is marked as a wet-layer step, and its saved row 2 is overwritten with empty
  // pixels, so the fade has an empty save to return to.
  record->wet_record = 1;
  const std::vector<uint32_t> empty(size_t(document->width), 0);
  write_pixel_row(&record->first_shadow, 2, 0, document->width, empty.data());
  const uint32_t paint = 0x40102030;
  write_pixel_row(&document->wet_grid, 2, 3, 1, &paint);
  // Faded whole, pixel 3 takes its empty save as white under the paint's mask byte 0x40, while
  // pixel 4, never painted, stays 0.
  fade_undo_record(record, 1.0);
  std::vector<uint32_t> wet(size_t(document->width));
  read_pixel_row(&document->wet_grid, 2, 0, document->width, wet.data());
  EXPECT_EQ(wet[3], 0x40FFFFFFu) << "an empty saved pixel counts as white";
  EXPECT_EQ(wet[4], 0u);
}

// Fade's preview of a floater's step shows the floater at its place over the document; of a
// wet-layer step, the faded wet paint over the image, empty wet pixels leaving the image as it is.
TEST_F(ToneCommandsTest, FadePreviewShowsAFloaterStepAtItsPlaceAndAWetStepOverTheImage) {
  const int16_t width = document->width;
  const size_t fade_width = static_cast<size_t>(width);
  std::vector<uint32_t> image_row(fade_width), row(fade_width), scratch(3 * fade_width);
  constexpr int16_t fade_preview_y = 4;
  // Row 4 of the image is read before the floater exists; it is what the preview must show outside
  // the floater.
  read_pixel_row(&document->image_grid, fade_preview_y, 0, width, image_row.data());

  // The floater covers rows 2 to 5 and columns 3 to 8, so preview row 4 is its row 2, and columns
  // 3 to 8 are its columns 0 to 5.
  image_record* floater = add_floater(&document->header, {2, 3, 6, 9}, 3);
  floating_of(document) = 1;
  document->current_item = &floater->header;
  // Wholly inside its mask (mask byte 0), so that the preview shows its colours as they are.
  std::vector<uint32_t> floater_row(size_t(floater->width));
  for (int16_t y = 0; y < floater->height; ++y) {
    read_pixel_row(&floater->image_grid, y, 0, floater->width, floater_row.data());
    for (uint32_t& v : floater_row) v &= 0x00FFFFFF;
    write_pixel_row(&floater->image_grid, y, 0, floater->width, floater_row.data());
  }
  const std::vector<uint32_t> floater_saved = all_pixels(floater);
  save_floater_for_undo(document, 23);
  undo_record* record = newest_undo_record(document);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(record->floater_record);
  // After the save, XOR with 0x00FFFFFF inverts each colour, so the saved and current floater
  // differ at every pixel while the mask bytes stay 0.
  for (int16_t y = 0; y < floater->height; ++y) {
    read_pixel_row(&floater->image_grid, y, 0, floater->width, floater_row.data());
    for (uint32_t& v : floater_row) v ^= 0x00FFFFFF;
    write_pixel_row(&floater->image_grid, y, 0, floater->width, floater_row.data());
  }
  const std::vector<uint32_t> floater_changed = all_pixels(floater);
  // Weight 0 shows the floater as it is now, and 65535 shows its saved pixels. Inside the floater
  // only the colours are compared.
  for (const uint32_t w : {0u, 65535u}) {
    fade_preview_row(record, document, fade_preview_y, 0, width, w, row.data(), scratch.data());
    const std::vector<uint32_t>& shown = w == 0 ? floater_changed : floater_saved;
    for (int16_t x = 0; x < width; ++x) {
      if (x < 3 || x >= 9)
        EXPECT_EQ(row[size_t(x)], image_row[size_t(x)]) << "w " << w << ", outside the floater at " << x;
      else
        EXPECT_EQ(row[size_t(x)] & 0x00FFFFFFu, shown[size_t(2 * floater->width + x - 3)] & 0x00FFFFFFu)
            << "w " << w << ", x " << x;
    }
  }
  // Undoes the floater step before the wet-layer part saves a new one.
  undo_last(true);

  ASSERT_TRUE(make_tile_grid(&document->wet_grid, document, document->width, document->height, tiles_cleared));
  document->wet_on = 1;
  save_rect_for_undo(document, document->header.bounds, 1);
  record = newest_undo_record(document);
  record->wet_record = 1;
  const std::vector<uint32_t> empty(size_t(width), 0);
  // Row 4 of the save is emptied and one pixel of paint is laid at column 5, so every other wet
  // pixel in the row is empty.
  write_pixel_row(&record->first_shadow, fade_preview_y, 0, width, empty.data());
  const uint32_t paint = 0x40102030;
  write_pixel_row(&document->wet_grid, fade_preview_y, 5, 1, &paint);
  for (const uint32_t w : {0u, 65535u}) {
    fade_preview_row(record, document, fade_preview_y, 0, width, w, row.data(), scratch.data());
    // Faded whole, paint over an empty save reads as white paint.
    uint32_t painted = image_row[5];
    // The expected pixel is the image pixel with the wet value blended over it by
    // blend_row_by_curve: the paint at weight 0, or white under mask 0x40 at 65535.
    const uint32_t wet = w == 0 ? paint : 0x40FFFFFFu;
    blend_row_by_curve(&painted, &wet, 1, 1);
    EXPECT_EQ(row[5], painted) << "w " << w;
    for (int16_t x = 0; x < width; ++x)
      if (x != 5) {
        EXPECT_EQ(row[size_t(x)], image_row[size_t(x)]) << "w " << w << ", unpainted at " << x;
      }
  }
}

}  // namespace
