/*
 * Checks the camera a scene is viewed through: set_camera derives the view basis, the pixel steps
 * and the world point of pixel (0, 0) from an eye, a target and an up vector, or refuses and keeps
 * the previous steps. The projection and axis-change calls then work from those stored values. The
 * fit and render tests observe scene_hooks.draw_view through captureless lambdas. Such lambdas
 * cannot capture, so what they see is kept in statics.
 */
#include "scene3d/camera.h"

#include <algorithm>
#include <cmath>

#include "scene_fixture.h"

namespace {

void expect_vec(const vec3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5);
  EXPECT_NEAR(v.y, y, 1e-5);
  EXPECT_NEAR(v.z, z, 1e-5);
}

// A camera 10 units up the z axis looking at the origin: right is -x, true_up is y.
class CameraTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = make_scene(200, 160);  // 100 x 80 world units: 2 pixels a unit
    ASSERT_EQ(set_camera(vec3{0, 0, 0}, vec3{0, 0, 10}, vec3{0, 1, 0}), camera_set);
  }
  scene_record* scene = nullptr;
};

TEST_F(CameraTest, SetCameraDerivesTheBasisAndSteps) {
  const camera_record& c = scene->camera;
  expect_vec(c.view_dir, 0, 0, -1);
  expect_vec(c.right, -1, 0, 0);
  expect_vec(c.true_up, 0, 1, 0);
  EXPECT_FLOAT_EQ(c.eye_distance, 10);
  EXPECT_FLOAT_EQ(c.pixels_per_unit, 2);
  EXPECT_FLOAT_EQ(c.centre_x, 100);
  EXPECT_FLOAT_EQ(c.centre_y, 80);
  // One row down moves half a unit down true_up, and one column right moves half a unit along
  // right (-x). Half a unit is the inverse of 2 pixels a unit.
  expect_vec(c.row_step, 0, -0.5f, 0);
  expect_vec(c.column_step, -0.5f, 0, 0);
  // pixel (0, 0) is 100 columns left of and 80 rows above the eye
  expect_vec(c.pixel_origin, 50, 40, 10);
  EXPECT_FLOAT_EQ(c.pick_epsilon, 0.005f);
}

TEST_F(CameraTest, RefusedCamerasKeepTheOldSteps) {
  const camera_record before = scene->camera;
  // An eye on its target is refused. view_dir and eye_distance are zeroed and the new eye is
  // stored, but true_up and pixel_origin keep the previous camera's values.
  EXPECT_EQ(set_camera(vec3{1, 1, 1}, vec3{1, 1, 1}, vec3{0, 1, 0}), camera_eye_at_target);
  expect_vec(scene->camera.view_dir, 0, 0, 0);
  EXPECT_EQ(scene->camera.eye_distance, 0);
  expect_vec(scene->camera.eye, 1, 1, 1);
  expect_vec(scene->camera.true_up, before.true_up.x, before.true_up.y, before.true_up.z);
  expect_vec(scene->camera.pixel_origin, before.pixel_origin.x, before.pixel_origin.y, before.pixel_origin.z);

  // An up of (0, 2, 0) lies along the view from (0, 5, 0) to the origin, so no right vector
  // exists. right is zeroed while the row and column steps stay.
  EXPECT_EQ(set_camera(vec3{0, 5, 0}, vec3{0, 0, 0}, vec3{0, 2, 0}), camera_up_along_view);
  expect_vec(scene->camera.right, 0, 0, 0);
  expect_vec(scene->camera.row_step, before.row_step.x, before.row_step.y, before.row_step.z);
}

TEST_F(CameraTest, ProjectionOfKnownPoints) {
  const struct {
    vec3 world;
    float x, y, depth;
  } cases[] = {
      {{0, 0, 10}, 100, 80, 0},    // the eye: the view centre at depth 0
      {{-1, 0, 10}, 102, 80, 0},   // one unit along right: pixels_per_unit to the right
      {{0, 3, 0}, 100, 86, -10},   // up and 10 units in front
      {{5, -2, 4}, 90, 76, -6},
  };
  // Projected x is centre_x plus 2 per unit along right, and y is centre_y plus 2 per unit along
  // true_up. So (5, -2, 4) gives x 100 - 2*5 = 90 and y 80 - 2*2 = 76. Its depth is 4 minus the
  // eye's 10, which is -6.
  for (const auto& c : cases) {
    vec3 p = c.world;
    project_point(p);
    expect_vec(p, c.x, c.y, c.depth);
  }
  vec3 n{0, 0, 1};
  to_view_axes(n);
  expect_vec(n, 0, 0, 1);  // a normal toward the viewer has positive view z
  // Camera axes give the components along right, true_up and view_dir, so (1, 2, 3) becomes (-1,
  // 2, -3). The inverse call restores it.
  vec3 v{1, 2, 3};
  vector_to_camera_axes(v);
  expect_vec(v, -1, 2, -3);
  vector_from_camera_axes(v);
  expect_vec(v, 1, 2, 3);
}

TEST_F(CameraTest, OddWidthKeepsIntegerAndFloatingHalves) {
  scene = make_scene(201, 161);
  ASSERT_EQ(set_camera(vec3{0, 0, 0}, vec3{0, 0, 10}, vec3{0, 1, 0}), camera_set);
  EXPECT_FLOAT_EQ(scene->camera.centre_x, 100.5f);
  // k is world units per pixel. Pixel 0 lies 100 whole columns from the eye, not the 100.5 of
  // centre_x.
  const float k = scene->view_width / 201;
  EXPECT_NEAR(scene->camera.pixel_origin.x, 100 * k, 1e-4);  // integer half: 100 columns
}

TEST_F(CameraTest, BoundsAndFit) {
  triangle_record t{};
  t.object = 1;
  t.position[0] = {-2, -1, 0};
  t.position[1] = {2, -1, 0};
  t.position[2] = {2, 3, 1};
  ASSERT_EQ(add_triangle(t), 0);
  t.object = 2;
  t.position[0] = {4, 0, 0};
  t.position[1] = {5, 0, 0};
  t.position[2] = {5, 1, 0};
  ASSERT_EQ(add_triangle(t), 0);
  float box[6];
  scene_bounds(box);
  const float expected[6] = {-2, -1, 0, 5, 3, 1};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(box[i], expected[i]);

  vec3 centre;
  // Object 2's points (4,0,0), (5,0,0) and (5,1,0) span x -5..-4, y 0..1 and z 0 in camera axes,
  // while centre is given in world coordinates.
  object_view_bounds(2, box, &centre);  // camera axes: (-x, y, -z)
  const float expected_view[6] = {-5, 0, 0, -4, 1, 0};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(box[i], expected_view[i]);
  expect_vec(centre, 4.5f, 0.5f, 0);

  static int renders;
  renders = 0;
  // The lambda must stay captureless to fit the hook, hence the static counter reset before each
  // use.
  scene_hooks.draw_view = [](scene_record*, bool) { ++renders; };
  fit_camera(scene);
  EXPECT_EQ(renders, 1);
  // The eye ends at the centre of the scene box: (-2+5)/2, (-1+3)/2, (0+1)/2.
  expect_vec(scene->camera.eye, 1.5f, 1, 0.5f);
  // The larger projected extent fills 1 / 1.05 of the view.
  projected_scene_bounds(box);
  // Each distance from the view centre (100, 80) is divided by the half-width or half-height, so 1
  // would mean the view's edge.
  const float fx = std::max(std::fabs(box[0] - 100), std::fabs(box[3] - 100)) / 100;
  const float fy = std::max(std::fabs(box[1] - 80), std::fabs(box[4] - 80)) / 80;
  EXPECT_NEAR(std::max(fx, fy), 1 / 1.05f, 1e-4);
  EXPECT_FLOAT_EQ(scene->view_height, scene->view_width * 160 / 200);
  EXPECT_EQ(scene->triangles.capacity, 2);  // trimmed by the render
}

TEST_F(CameraTest, RenderWithoutLightsStaysBlack) {
  static bool lit;
  lit = true;
  scene_hooks.draw_view = [](scene_record*, bool with_lights) { lit = with_lights; };
  // With no lights the render returns 2 and draws unlit. After one light it returns 0, draws lit
  // and clears band_slot to -1.
  EXPECT_EQ(render_scene_view(1), 2);
  EXPECT_FALSE(lit);
  const float white[3] = {1, 1, 1};
  add_scene_light(1, vec3{0, 0, 1}, white);
  scene->band_slot = 3;
  EXPECT_EQ(render_scene_view(1), 0);
  EXPECT_TRUE(lit);
  EXPECT_EQ(scene->band_slot, -1);
  EXPECT_EQ(scene->triangles.capacity, 1000);  // kept with keep_store 1
}

}  // namespace
