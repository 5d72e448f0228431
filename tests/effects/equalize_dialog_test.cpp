// Equalize's dialog with the program's resources: choosing the command counts the histogram
// again, with Option it keeps the last accepted one and its points, and Cancel leaves the
// points and the view's tables as they were.
#include <vector>

#include "effects/tone/channel_tables.h"
#include "effects/tone/equalize.h"
#include "effects/tone/equalize_curve.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

class EqualizeDialogTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    dialogs.open();
    ASSERT_TRUE(alloc_channel_tables());
    reset_channel_tables();
    kept = equalize;
    document = make_flat_document(10, 12);
    std::vector<uint32_t> row(12, 0xFF505050u);  // one level: 80
    for (int16_t y = 0; y < 10; ++y) write_pixel_row(&document->image_grid, y, 0, 12, row.data());
  }
  void TearDown() override {
    equalize = kept;
    dialogs.close();
    EffectsTest::TearDown();
  }
  static void cancel_when_shown() { headless_push_key(27); }
  // The points and counts of an earlier accepted run.
  static void accepted_earlier() {
    equalize.histogram_stale = 0;
    equalize.black_point = 30;
    equalize.white_point = 200;
    std::fill(std::begin(equalize.histogram), std::end(equalize.histogram), 0u);
    equalize.histogram[30] = 7;
  }
  headless_dialogs dialogs;
  equalize_settings kept;
  image_record* document = nullptr;
};

TEST_F(EqualizeDialogTest, OptionKeepsTheLastHistogramAndPoints) {
  accepted_earlier();
  cancel_when_shown();
  equalize_dialog(optionKey);
  EXPECT_EQ(equalize.black_point, 30);
  EXPECT_EQ(equalize.white_point, 200);
  EXPECT_EQ(equalize.histogram[30], 7u);
  EXPECT_EQ(equalize.histogram[80], 0u);
  EXPECT_TRUE(channel_tables_identity) << "the view's tables are at rest after Cancel";
  EXPECT_EQ(undo_count(document), 0);
}

TEST_F(EqualizeDialogTest, WithoutOptionOrOnTheFirstUseTheHistogramIsCountedAgain) {
  for (EventModifiers modifiers : {EventModifiers(0), EventModifiers(optionKey)}) {
    accepted_earlier();
    if (modifiers) equalize.histogram_stale = 1;  // never counted: Option cannot keep anything
    cancel_when_shown();
    equalize_dialog(modifiers);
    EXPECT_EQ(equalize.histogram[80], 120u) << modifiers;
    EXPECT_EQ(equalize.histogram[30], 0u) << modifiers;
    EXPECT_EQ(equalize.histogram_stale, 1) << "a cancelled dialog counts again next time";
  }
}

}  // namespace
