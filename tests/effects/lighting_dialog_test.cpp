// The pieces of the lighting and surface texture dialogs that hold logic: the name of a set
// (31 characters pass, 32 are refused), the fitted and sampled preview, the sphere's light
// directions and its limit of ten lights, and a lighting run without memory.
#include <cmath>
#include <string>
#include <vector>

#include "effects/effect_frame.h"
#include "effects/lighting/light_set_list.h"
#include "effects/lighting/lighting_dialog.h"
#include "effects/lighting/lighting_shading.h"
#include "effects/lighting/spot_lights.h"
#include "effects/surface_texture/emap.h"
#include "effects/surface_texture/light_sphere.h"
#include "imagestore/pixels/pixel_rows.h"
#include "shell/messages.h"
#include "tests/effects/effects_fixture.h"
#include "tests/scene3d/headless_dialogs.h"
#include "toolbox/memory.h"

namespace {

// Installs a presenter that records each message number and answers 1. It is static so the
// captureless lambda can reach it and it outlives SetUp. TearDown removes it.
class LightSetNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs.open();
    shown.clear();
    static const message_presenter recorder{[](int16_t n) -> int16_t {
                                              shown.push_back(n);
                                              return 1;
                                            },
                                            [](const char*) {}};
    set_message_presenter(&recorder);
  }
  void TearDown() override {
    set_message_presenter(nullptr);
    dialogs.close();
  }
  static inline std::vector<int16_t> shown;
  headless_dialogs dialogs;
};

// The second name draws message 335, and Escape then ends the dialog, so the call returns false.
TEST_F(LightSetNameTest, ThirtyOneCharactersPassAndThirtyTwoAreRefused) {
  Str255 name = {0};
  headless_dialogs::type_keys(std::string(31, 'a') + "\r");
  ASSERT_TRUE(ask_light_set_name(name));
  EXPECT_EQ(name[0], 31);
  EXPECT_TRUE(shown.empty());

  name[0] = 0;
  headless_dialogs::type_keys(std::string(32, 'b') + "\r\x1b");
  EXPECT_FALSE(ask_light_set_name(name));
  EXPECT_EQ(shown, std::vector<int16_t>{335});
}

// The longer side takes the box's 184 and the other scales in proportion, so 400 x 200 gives 92
// rows. A side that would scale below one pixel keeps one: 1000 x 1 gives a single row.
TEST(LightingPreviewTest, TheLongerSideFillsTheBox) {
  const struct {
    int16_t width, height, box_width, box_height;
    int16_t rows, columns;
  } cases[] = {
      {400, 200, 184, 184, 92, 184},
      {200, 400, 184, 184, 184, 92},
      {300, 300, 184, 184, 184, 184},
      {1000, 1, 184, 184, 1, 184},
  };
  for (const auto& c : cases) {
    const Point size = fit_lighting_preview(c.width, c.height, c.box_width, c.box_height);
    EXPECT_EQ(size.v, c.rows) << c.width << " x " << c.height;
    EXPECT_EQ(size.h, c.columns) << c.width << " x " << c.height;
  }
}

// Each test starts and ends with the lighting state set up and its lights disposed.
class LightingRunTest : public EffectsTest {
 protected:
  void SetUp() override {
    EffectsTest::SetUp();
    init_lighting();
  }
  void TearDown() override {
    dispose_lights();
    EffectsTest::TearDown();
  }
};

// Pixel (x, y) holds y * 16 + x, so its hex digits read row then column. A 2 x 2 preview takes the
// four corners (0, 0), (8, 0), (0, 8) and (8, 8). A 1 x 1 preview takes (4, 4), which is 0x44.
TEST_F(LightingRunTest, APreviewSamplesTheAreaEvenlyAndAOnePixelPreviewItsMiddle) {
  image_record* document = make_flat_document(9, 9);
  std::vector<uint32_t> row(9);
  for (int16_t y = 0; y < 9; ++y) {
    for (int16_t x = 0; x < 9; ++x) row[size_t(x)] = uint32_t(y * 16 + x);
    write_pixel_row(&document->image_grid, y, 0, 9, row.data());
  }
  std::vector<uint32_t> corners(4);
  sample_lighting_preview(document, {0, 0, 9, 9}, corners.data(), 2, 2);
  EXPECT_EQ(corners, (std::vector<uint32_t>{0x00, 0x08, 0x80, 0x88}));
  uint32_t middle = 0;
  sample_lighting_preview(document, {0, 0, 9, 9}, &middle, 1, 1);
  EXPECT_EQ(middle, 0x44u);
}

TEST_F(LightingRunTest, WithoutRowBuffersTheImageStaysAndTheRecordIsDropped) {
  image_record* document = make_flat_document(20, 30);
  document->header.selected = 1;
  document->header.bounds = {0, 0, 20, 30};
  effect_target target;
  ASSERT_TRUE(choose_effect_target(&target));
  const std::vector<uint32_t> before = all_pixels(document);
  // An undo record is saved first, so the test can show that the failed run drops it again.
  ASSERT_TRUE(save_effect_for_undo(target, 62, effect_changes::colours));
  const Size saved = heap_budget();
  // Setting the budget to what is already in use leaves no room for row buffers. It is restored
  // before the checks so later allocations succeed.
  heap_budget_set(heap_bytes_in_use());
  EXPECT_FALSE(shade_target_rows(target.image, target.rect, target.through_mask));
  heap_budget_set(saved);
  EXPECT_EQ(messages_shown, std::vector<int16_t>{11});
  EXPECT_EQ(undo_count(document), 0);
  EXPECT_FALSE(document->changed);
  EXPECT_EQ(all_pixels(document), before);
}

// The highlight sits where the sphere's normal halves the angle between the view and the light. At
// the rim the normal is at 90 degrees, so the light comes from 180 degrees, straight behind.
TEST(LightSphereTest, AClickGivesTheLightThatPutsTheHighlightThere) {
  const struct {
    float x, y, dx, dy, dz;
  } cases[] = {
      {0, 0, 0, 0, 1},          // the view axis
      {1, 0, 0, 0, -1},         // the rim: a light from behind
      {0, -2, 0, 0, -1},        // outside the disc likewise
  };
  for (const auto& c : cases) {
    float d[3];
    light_direction_at(c.x, c.y, d);
    EXPECT_NEAR(d[0], c.dx, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(d[1], c.dy, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(d[2], c.dz, 1e-5f) << c.x << "," << c.y;
  }
  float d[3];
  // 0.3927 radians is a tilt of 22.5 degrees, and doubling it puts the light at 45 degrees: (sqrt
  // 0.5, 0, sqrt 0.5).
  light_direction_at(std::sin(0.3927f), 0, d);  // halfway in angle: the light at 45 degrees
  EXPECT_NEAR(d[0], std::sqrt(0.5f), 1e-4f);
  EXPECT_NEAR(d[2], std::sqrt(0.5f), 1e-4f);
}

TEST(LightSphereTest, WithTenLightsAClickChangesNothing) {
  // emap and sphere are global, so emap is saved here and restored at the end.
  const emap_state kept = emap;
  emap.light_count = 0;
  for (int i = 0; i < most_emap_lights; ++i) add_emap_light(1, 0, 0, 1, 1, 1, 1, 4);
  sphere.box = {0, 0, 100, 100};
  sphere.show_lights = true;
  EXPECT_FALSE(click_light_sphere({50, 50}));
  EXPECT_EQ(emap.light_count, most_emap_lights);
  emap = kept;
}

}  // namespace
