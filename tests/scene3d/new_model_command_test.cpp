// File > New Model through its dialogs, answered with keys on a headless screen: the first
// answers, the answers kept from the last confirmation, refused sizes and view sizes, and a
// cancel part-way through.
#include <string>

#include "scene3d/dialogs/new_model_command.h"
#include "scene3d/dialogs/new_model_dialogs.h"
#include "headless_dialogs.h"
#include "scene_fixture.h"

namespace {

constexpr Fixed rounded_units(double value) { return Fixed(value * 65536.0 + 0.5); }

class NewModelCommand : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    dialogs_.open();
    reset_new_model_answers();
  }
  void TearDown() override {
    dialogs_.close();
    SceneTest::TearDown();
  }
  static void type_keys(const std::string& keys) { headless_dialogs::type_keys(keys); }

  headless_dialogs dialogs_;
};

TEST_F(NewModelCommand, TheFirstAnswersMakeABoxInAViewOf200By200) {
  type_keys("\r\r\r");
  ASSERT_TRUE(new_model_command());
  const scene_record* scene = current_scene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->triangles.count, 12);
  EXPECT_EQ(scene->pixel_width, 200);
  EXPECT_EQ(scene->pixel_height, 200);
  EXPECT_EQ(scene->scene_modified, 1);
  EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(NewModelCommand, ConfirmedAnswersAreKeptAndOfferedAgain) {
  last_model_kind = sphere_kind;
  // Sphere of 7 units, fine; the view 120 wide.
  type_keys("\r7\r120\r");
  last_mesh_detail = 3;
  ASSERT_TRUE(new_model_command());
  EXPECT_EQ(last_sphere_size[0], rounded_units(7.0));
  EXPECT_EQ(last_view_size[0], 120);
  EXPECT_EQ(last_view_size[1], 200);
  EXPECT_EQ(current_scene()->pixel_width, 120);
  EXPECT_EQ(last_model_kind, sphere_kind);
  EXPECT_EQ(last_mesh_detail, 3);

  // Cancelled at the view size: no model, but the confirmed kind and sizes stay.
  scene_record* before = current_scene();
  type_keys("\r8\r\x1b");
  EXPECT_FALSE(new_model_command());
  EXPECT_EQ(current_scene(), before);
  EXPECT_EQ(last_sphere_size[0], rounded_units(8.0));
  // Cancelled at the sizes: the sizes typed there are not kept.
  type_keys("\r9\x1b");
  EXPECT_FALSE(new_model_command());
  EXPECT_EQ(last_sphere_size[0], rounded_units(8.0));
}

TEST_F(NewModelCommand, SizesOutsideTheRangeOrNotNumbersAreReportedAndTheDialogStays) {
  last_model_kind = cylinder_kind;
  // Diameter 100.1 (13), then "x" (87), then 0.05 (13), then 100.0 and the height 0.1.
  type_keys("\r100.1\r\b\b\b\b\bx\r\b0.05\r\b\b\b\b100.0\t0.1\r\r");
  ASSERT_TRUE(new_model_command());
  EXPECT_EQ(reported(), (std::vector<int16_t>{13, 87, 13}));
  EXPECT_EQ(last_cylinder_size[0], rounded_units(100.0));
  EXPECT_EQ(last_cylinder_size[1], rounded_units(0.1));
}

TEST_F(NewModelCommand, AViewSizeOutsideTenToTwoThousandIsNotConfirmed) {
  // Width 9: Return does nothing; 2001 neither; 2000 is taken.
  type_keys("\r\r9\r\b2001\r\b\b\b\b2000\r");
  ASSERT_TRUE(new_model_command());
  EXPECT_EQ(last_view_size[0], 2000);
  EXPECT_EQ(current_scene()->pixel_width, 2000);
  EXPECT_TRUE(reported().empty());
}

TEST(ViewMemoryEstimate, FiftyTwoBytesAPixelInTheLargestFittingUnit) {
  const struct {
    int16_t width, height;
    int32_t figure;
    int16_t unit_item;
  } cases[] = {{200, 200, 2080, 52}, {10, 10, 5200, 51}, {2000, 2000, 208, 53}, {50, 50, 130, 52}};
  for (const auto& c : cases) {
    const view_memory_figure memory = view_memory_estimate(c.width, c.height);
    EXPECT_EQ(memory.figure, c.figure) << c.width << " x " << c.height;
    EXPECT_EQ(memory.unit_item, c.unit_item) << c.width << " x " << c.height;
  }
}

}  // namespace
