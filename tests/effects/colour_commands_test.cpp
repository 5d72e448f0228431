// The colour commands through their dialogs with the program's resources, answered with OK at
// their stored settings: each leaves one undo step of its own name, keeps every mask byte, and
// Cancel leaves the image without a step.
#include <array>
#include <vector>

#include "effects/colour/adjust_colours.h"
#include "effects/colour/density_adjust.h"
#include "imagestore/density_tables.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

// One row per colour command: the name printed with any failure, the command's entry point (called
// with no arguments), and the menu name id its undo record is expected to carry.
struct colour_command {
  const char* name;
  void (*run)();
  int16_t undo_name;
};
// Both tests walk this table in order on one document, so each command runs on the image as the
// command before it left it.
const colour_command colour_commands[] = {
    {"Adjust Colours", adjust_colors_dialog, 110},
    {"Adjust Selected Colours", adjust_selected_colors_dialog, 111},
    {"Density", density_adjust_command, 17},
};

class ColourCommandsTest : public EffectsTest {
 protected:
  // The density tables in use are kept before fresh ones are generated and installed, and TearDown
  // puts them back so no later test sees these.
  void SetUp() override {
    EffectsTest::SetUp();
    dialogs.open();
    kept_tables = density_tables;
    make_density_table(density.data());
    // The inverse table is sized by generated_inverse_count before it is filled, and
    // set_density_tables must accept the pair or the test stops here.
    inverse.resize(size_t(generated_inverse_count()));
    make_inverse_density_table(inverse.data(), int32_t(inverse.size()));
    ASSERT_TRUE(set_density_tables(density.data(), inverse.data(), int32_t(inverse.size())));
    document = make_flat_document(10, 12);
    document->header.selected = 1;
    // The selection starts at row 1, column 2, so pixel 0 (row 0, column 0) lies outside it, which
    // is the pixel checked after each command.
    document->header.bounds = {1, 2, 9, 11};
  }
  void TearDown() override {
    density_tables = kept_tables;
    dialogs.close();
    EffectsTest::TearDown();
  }
  headless_dialogs dialogs;
  density_tables_record kept_tables{};
  std::array<int16_t, 256> density{};
  std::vector<uint8_t> inverse;
  image_record* document = nullptr;
};

TEST_F(ColourCommandsTest, OkLeavesOneStepOfTheCommandsNameAndKeepsTheMask) {
  for (const colour_command& command : colour_commands) {
    const std::vector<uint32_t> before = all_pixels(document);
    const int16_t steps = undo_count(document);
    // The return key is queued before the command runs, so its dialog reads it as OK at the stored
    // settings.
    headless_push_key('\r');
    command.run();
    ASSERT_EQ(undo_count(document), steps + 1) << command.name;
    EXPECT_EQ(newest_undo_record(document)->menu_name_id, command.undo_name) << command.name;
    const std::vector<uint32_t> after = all_pixels(document);
    // Only the top byte of each pixel, the mask byte, is compared: colour channels inside the
    // selection may change.
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i] >> 24, before[i] >> 24) << command.name << " " << i;
    EXPECT_EQ(after[0], before[0]) << command.name << ": outside the selection";
    tick();
  }
}

TEST_F(ColourCommandsTest, CancelLeavesTheImageWithoutAStep) {
  const std::vector<uint32_t> before = all_pixels(document);
  for (const colour_command& command : colour_commands) {
    // Escape is queued so each dialog ends with Cancel; since the pixels are read once before the
    // loop, every command is held to the untouched image and to zero undo steps.
    headless_push_key(27);
    command.run();
    EXPECT_EQ(all_pixels(document), before) << command.name;
    EXPECT_EQ(undo_count(document), 0) << command.name;
  }
}

}  // namespace
