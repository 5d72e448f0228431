// The lighting-set dialog on a headless screen: its list in name order, loading by double click
// or Return, Escape, saving from an empty list and deleting, which rewrites the preferences file.
#include "scene3d/dialogs/lighting_set_dialog.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "headless_dialogs.h"
#include "render_test_fixture.h"
#include "scene3d/render/lighting_sets.h"
#include "shell/dialog_helpers.h"
#include "toolbox/resources.h"

namespace {

// A Pascal string from a C++ one.
struct pname {
  Str255 text;
  explicit pname(const std::string& s) {
    text[0] = uint8_t(s.size());
    std::memcpy(text + 1, s.data(), s.size());
  }
};

class LightingSetDialog : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    dialogs_.open();
    make_facing_scene(32, 32, 2.0f);
    const float white[3] = {1, 1, 1};
    for (const vec3& d : {vec3{0, 0, 1}, vec3{0, 1, 0}, vec3{1, 0, 0}, vec3{0, -1, 0}}) add_scene_light(1, d, white);
    rebuild_shading();
    char pattern[] = "/tmp/tarnwick-sets-XXXXXX";
    folder_ = mkdtemp(pattern);
    ASSERT_EQ(create_resource_file_at(folder_ + "/prefs"), noErr);
    reopen_preferences();
    render_hooks.ask_lighting_set_name = [](Str255 name) {
      std::memcpy(name, "\x04Warm", 5);
      return true;
    };
    // Where the list's first row sits on the screen: the dialog is always placed alike.
    DialogPtr probe = new_dialog_centred_half(601, nullptr, in_front_of_all);
    ASSERT_NE(probe, nullptr);
    SetPort(probe);
    list_ = dialog_item_rect(probe, 5);
    delete_ = dialog_item_rect(probe, 4);
    save_ = dialog_item_rect(probe, 3);
    for (Rect* r : {&list_, &delete_, &save_}) {
      Point corner{r->top, r->left};
      LocalToGlobal(&corner);
      OffsetRect(r, int16_t(corner.h - r->left), int16_t(corner.v - r->top));
    }
    DisposeDialog(probe);
  }
  void TearDown() override {
    if (preferences_ > 0) CloseResFile(preferences_);
    std::filesystem::remove_all(folder_);
    dialogs_.close();
    RenderTest::TearDown();
  }

  void reopen_preferences() {
    if (preferences_ > 0) CloseResFile(preferences_);
    preferences_ = open_resource_file_at(folder_ + "/prefs", fsRdWrPerm);
    ASSERT_GT(preferences_, 0);
    static int16_t file;
    file = preferences_;
    render_hooks.preferences_file = [] { return file; };
  }

  // Stores the scene's lighting, with count lights, under the name.
  void store_with_lights(const std::string& name, int16_t count) {
    current_scene()->light_count = count;
    rebuild_shading();
    ASSERT_TRUE(store_lighting_set(pname(name).text));
  }

  // A press and release; the list's tracking reads the mouse once more after the release, which
  // the move in place answers.
  static void click(Point where, int times = 1) {
    for (int i = 0; i < times; ++i) {
      for (host_input_kind kind : {host_input_kind::mouse_down, host_input_kind::mouse_up, host_input_kind::mouse_moved}) {
        host_input input = {};
        input.kind = kind;
        input.where = where;
        headless_push_input(input);
      }
    }
  }
  Point row(int16_t n) const { return {int16_t(list_.top + 16 * n + 8), int16_t(list_.left + 20)}; }
  static Point centre(const Rect& r) { return {int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)}; }

  int16_t stored_sets() {
    const int16_t previous = CurResFile();
    UseResFile(preferences_);
    const int16_t count = Count1Resources(lighting_set_type);
    UseResFile(previous);
    return count;
  }

  headless_dialogs dialogs_;
  std::string folder_;
  int16_t preferences_ = -1;
  Rect list_{}, delete_{}, save_{};
};

TEST(LightingSetNames, SignedBytesAndPrefixesFirst) {
  struct order_case {
    const char* first;
    const char* second;
  };
  const order_case cases[] = {
      {"\x04Warm", "\x06Warmer"},   // a name that begins another comes first
      {"\x04Warm", "\x04warm"},     // a capital before a small letter
      {"\x03\xC9t\xE9", "\x01" "A"},  // a code above 127 before ASCII
      {"\x00", "\x01" "A"},
  };
  for (const order_case& c : cases) {
    const auto* a = reinterpret_cast<const unsigned char*>(c.first);
    const auto* b = reinterpret_cast<const unsigned char*>(c.second);
    EXPECT_FALSE(lighting_set_name_after(a, b)) << c.second;
    EXPECT_TRUE(lighting_set_name_after(b, a)) << c.second;
  }
  EXPECT_FALSE(lighting_set_name_after(reinterpret_cast<const unsigned char*>("\x02xy"),
                                       reinterpret_cast<const unsigned char*>("\x02xy")));
}

TEST_F(LightingSetDialog, DoubleClickLoadsTheRowInNameOrder) {
  store_with_lights("warm", 3);
  store_with_lights("Warmer", 2);
  store_with_lights("Warm", 1);
  current_scene()->light_count = 4;
  click(row(1), 2);  // Warm, Warmer, warm: the second row
  lighting_set_dialog();
  EXPECT_EQ(current_scene()->light_count, 2);
}

TEST_F(LightingSetDialog, ReturnLoadsTheSelectedRowAndEscapeCancels) {
  store_with_lights("Cool", 2);
  store_with_lights("Dusk", 3);
  current_scene()->light_count = 1;
  click(row(0));
  headless_dialogs::type_keys("\x1b");
  lighting_set_dialog();
  EXPECT_EQ(current_scene()->light_count, 1);

  click(row(1));
  headless_dialogs::type_keys("\r");
  lighting_set_dialog();
  EXPECT_EQ(current_scene()->light_count, 3);
}

TEST_F(LightingSetDialog, WithNoSetsReturnAndDeleteDoNothingAndSaveWorks) {
  headless_dialogs::type_keys("\r");  // Load is dimmed: Return with no row only closes
  lighting_set_dialog();
  EXPECT_EQ(stored_sets(), 0);
  click(centre(delete_));  // dimmed: not taken
  click(centre(save_));
  lighting_set_dialog();
  EXPECT_EQ(stored_sets(), 1);
}

TEST_F(LightingSetDialog, DeletingRewritesThePreferencesFileAtOnce) {
  store_with_lights("Cool", 2);
  store_with_lights("Dusk", 3);
  click(row(0));
  click(centre(delete_));
  lighting_set_dialog();
  // Read back from the disk: the file itself lost the set.
  reopen_preferences();
  EXPECT_EQ(stored_sets(), 1);
  current_scene()->light_count = 1;
  click(row(0), 2);
  lighting_set_dialog();
  EXPECT_EQ(current_scene()->light_count, 3);  // only Dusk is left, now the first row
}

TEST_F(LightingSetDialog, NamingDialogPresetsTheNameAndAnswersOk) {
  Str255 name;
  std::memcpy(name, "\x08Untitled", 9);
  headless_dialogs::type_keys("Noon\r");
  ASSERT_TRUE(ask_lighting_set_name(name));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Noon");
  headless_dialogs::type_keys("\x1b");
  EXPECT_FALSE(ask_lighting_set_name(name));
}

}  // namespace
