// The 3D preferences dialog and the render size dialog answered with keys: a confirmed blend is
// stored in the preferences file, a value out of range is reported and keeps the dialog open,
// and Cancel stores nothing.
#include <unistd.h>

#include <filesystem>

#include "headless_dialogs.h"
#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/dialogs/model_preferences_dialog.h"
#include "scene3d/dialogs/render_size_dialog.h"
#include "scene3d/render/render_hooks.h"
#include "scene_fixture.h"

namespace {

constexpr int16_t out_of_range_message = 13;

class ModelSettingsDialogs : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    char pattern[] = "/tmp/tarnwick-mdlp-dialog-XXXXXX";
    folder_ = mkdtemp(pattern);
    ASSERT_EQ(create_resource_file_at(folder_ + "/prefs.rsrc"), noErr);
    dialogs_.open();
    preferences_file() = open_resource_file_at(folder_ + "/prefs.rsrc", fsRdWrPerm);
    ASSERT_GT(preferences_file(), 0);
    render_hooks = {};
    render_hooks.preferences_file = [] { return preferences_file(); };
    model_preferences = default_model_preferences;
  }
  void TearDown() override {
    CloseResFile(preferences_file());
    dialogs_.close();
    std::filesystem::remove_all(folder_);
    render_hooks = {};
    model_preferences = default_model_preferences;
    SceneTest::TearDown();
  }
  static int16_t& preferences_file() {
    static int16_t file = -1;
    return file;
  }
  static bool stored() {
    UseResFile(preferences_file());
    Handle h = Get1Resource(four_cc("MDLP"), 0);
    if (h) ReleaseResource(h);
    return h != nullptr;
  }

  std::string folder_;
  headless_dialogs dialogs_;
};

TEST_F(ModelSettingsDialogs, PreferencesAreStoredOnlyWhenConfirmed) {
  // The blend is selected when the dialog opens: 1.5 is refused, Cancel leaves.
  headless_dialogs::type_keys("1.5\r\x1b");
  model_preferences_dialog();
  EXPECT_EQ(reported(), std::vector<int16_t>{out_of_range_message});
  EXPECT_EQ(model_preferences.normal_blend, 0.3f);
  EXPECT_FALSE(stored());

  headless_dialogs::type_keys("-0.5\r");
  model_preferences_dialog();
  EXPECT_EQ(model_preferences.normal_blend, -0.5f);
  EXPECT_EQ(model_preferences.drag_draw_mode, 2);
  EXPECT_TRUE(stored());
}

TEST_F(ModelSettingsDialogs, RenderSizeAcceptsUpTo4000) {
  render_size_answers answers = {500, 500, 1, 0};
  headless_dialogs::type_keys("4001\r\b\b\b\b4000\r");
  ASSERT_TRUE(render_size_dialog(&answers));
  EXPECT_EQ(reported(), std::vector<int16_t>{out_of_range_message});
  EXPECT_EQ(answers.width, 4000);
  EXPECT_EQ(answers.height, 500);
  EXPECT_EQ(answers.colour_option, 1);
  EXPECT_EQ(answers.mask_option, 0);

  headless_dialogs::type_keys("20\x1b");
  EXPECT_FALSE(render_size_dialog(&answers));
  EXPECT_EQ(answers.width, 4000);
}

}  // namespace
