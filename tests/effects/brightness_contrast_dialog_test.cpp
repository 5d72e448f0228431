// Brightness and Contrast with the program's resources: with the clone source shown over the
// image it asks first, and goes on only when the user lets it turn the overlay off.
#include "effects/tone/brightness_contrast.h"

#include "brush/clone_source.h"
#include "effects/tone/channel_tables.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"

namespace {

int overlay_hidden = 0;

class BrightnessContrastDialogTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    dialogs.open();
    ASSERT_TRUE(alloc_channel_tables());
    reset_channel_tables();
    document = make_flat_document(10, 12);
    clone_source_image = document;
    overlay_hidden = 0;
    effect_hooks.clone_overlay_shown = [] { return overlay_hidden == 0; };
    effect_hooks.hide_clone_overlay = [] { ++overlay_hidden; };
  }
  void TearDown() override {
    clone_source_image = nullptr;
    dialogs.close();
    EffectsTest::TearDown();
  }
  headless_dialogs dialogs;
  image_record* document = nullptr;
};

TEST_F(BrightnessContrastDialogTest, CancelInTheAlertKeepsTheOverlayAndRunsNothing) {
  headless_push_key(27);
  headless_push_key(27);  // would cancel the dialog, were it opened
  brightness_contrast_command();
  EXPECT_EQ(overlay_hidden, 0);
  EXPECT_EQ(undo_count(document), 0);
}

TEST_F(BrightnessContrastDialogTest, OkInTheAlertTurnsTheOverlayOffAndOpensTheDialog) {
  headless_push_key('\r');
  headless_push_key('\r');  // OK in the dialog at rest: the identity applied
  brightness_contrast_command();
  EXPECT_EQ(overlay_hidden, 1);
  EXPECT_EQ(undo_count(document), 1) << "the dialog ran and applied";
  EXPECT_TRUE(channel_tables_identity);
}

}  // namespace
