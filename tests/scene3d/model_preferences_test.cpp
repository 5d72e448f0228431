// The 3D preferences in the preferences file: the 16 bytes of "MDLP" 0 in their mixed byte
// order, the defaults for a file without it or with a damaged one, and a save read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scene3d/dialogs/model_preferences.h"
#include "scene3d/scene_hooks.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

namespace {

// Each test gets its own empty resource file in a fresh temporary folder, opened read-write, and
// starts with empty scene hooks.
class ModelPreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the trailing X's in place, so the pattern has to be a writable array rather
    // than a string literal.
    char pattern[] = "/tmp/tarnwick-mdlp-XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = folder_ + "/prefs.rsrc";
    ASSERT_EQ(create_resource_file_at(path_), noErr);
    file_ = open_resource_file_at(path_, fsRdWrPerm);
    ASSERT_GT(file_, 0);
    scene_hooks = {};
  }
  void TearDown() override {
    if (file_ > 0) CloseResFile(file_);
    std::filesystem::remove_all(folder_);
    // Puts the shared preferences and hooks back so later tests start from the defaults.
    model_preferences = default_model_preferences;
    scene_hooks = {};
  }

  // Writes the raw bytes as "MDLP" 0 with an empty name; once detached, the handle no longer
  // belongs to the resource map and is disposed here.
  void store(const std::vector<uint8_t>& bytes) {
    Handle h = NewHandle(Size(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<uint8_t*>(*h));
    UseResFile(file_);
    AddResource(h, four_cc("MDLP"), 0, reinterpret_cast<const unsigned char*>(""));
    WriteResource(h);
    DetachResource(h);
    DisposeHandle(h);
  }

  // Closing and reopening the file makes the bytes come from disk rather than a copy in memory; an
  // absent resource gives an empty vector.
  std::vector<uint8_t> stored() {
    CloseResFile(file_);
    file_ = open_resource_file_at(path_, fsRdWrPerm);
    UseResFile(file_);
    Handle h = Get1Resource(four_cc("MDLP"), 0);
    if (!h) return {};
    std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(*h), reinterpret_cast<uint8_t*>(*h) + GetHandleSize(h));
    ReleaseResource(h);
    return bytes;
  }

  std::string folder_, path_;
  short file_ = -1;
};

TEST_F(ModelPreferences, SavedBytesKeepTheFlagLowByteFirstAndTheRestBigEndian) {
  // Expected layout: the drag mode 3 as 00 03, the linked flag 1 as 01 00, each colour as four
  // big-endian bytes, and -0.5f as BF 00 00 00 (sign set, exponent 126, zero fraction).
  model_preferences = {3, 1, 0x00102030, 0x00A0B0C0, -0.5f};
  save_model_preferences(file_);
  EXPECT_EQ(stored(), (std::vector<uint8_t>{0x00, 0x03, 0x01, 0x00, 0x00, 0x10, 0x20, 0x30, 0x00, 0xA0, 0xB0, 0xC0,
                                             0xBF, 0x00, 0x00, 0x00}));
  // Saved twice: one resource, the latest.
  model_preferences.drag_draw_mode = 5;
  save_model_preferences(file_);
  EXPECT_EQ(stored()[1], 5);
  EXPECT_EQ(Count1Resources(four_cc("MDLP")), 1);

  model_preferences = default_model_preferences;
  // The load fills model_preferences and the install passes them on to the scene hooks, which then
  // answer with the saved values.
  load_model_preferences(file_);
  install_model_preferences();
  EXPECT_EQ(model_preferences.drag_draw_mode, 5);
  EXPECT_EQ(model_preferences.linked_placements, 1);
  EXPECT_EQ(model_preferences.new_scene_background, 0x00102030u);
  EXPECT_EQ(model_preferences.wireframe_colour, 0x00A0B0C0u);
  EXPECT_EQ(model_preferences.normal_blend, -0.5f);
  ASSERT_FALSE(still_default(scene_hooks, &scene_hooks_table::new_scene_background));
  EXPECT_EQ(scene_hooks.new_scene_background(), 0x00102030u);
  EXPECT_EQ(scene_hooks.normal_blend(), -0.5f);
}

TEST_F(ModelPreferences, MissingShortOrDamagedResourcesGiveTheDefaults) {
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"missing", {}},
      {"short", {0x00, 0x03, 0x01, 0x00}},
      // drag mode 9, blend NaN: both fields fall back; the colours stay.
      {"out of range", {0x00, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x22, 0x7F, 0xC0, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseResFile(file_);
    // Any resource left by the previous case is removed first, so the cases stay independent.
    if (Handle old = Get1Resource(four_cc("MDLP"), 0)) {
      RemoveResource(old);
      DisposeHandle(old);
    }
    if (!c.bytes.empty()) store(c.bytes);
    // Starting from non-default values shows that a failed or partial load really resets the
    // fields.
    model_preferences = {4, 1, 7, 7, 0.9f};
    load_model_preferences(file_);
    EXPECT_EQ(model_preferences.drag_draw_mode, 2);
    EXPECT_EQ(model_preferences.normal_blend, 0.3f);
    EXPECT_EQ(model_preferences.wireframe_colour, c.bytes.size() == 16 ? 0x22u : 0u);
  }
}

}  // namespace
