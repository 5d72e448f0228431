/*
 * Tests the new_*_model entry points, which each open a scene in scene_list and fill it. The
 * checks cover triangle counts, the packed geometry block and edge list, view framing by shape and
 * aspect, and the light, material, object and (u,v) unfolding of a box. They also show that detail
 * 0 reuses the last tessellation, and what a failure while generating, packing or opening leaves
 * behind: the report, the window calls, the item counter and the heap.
 */
#include <cmath>
#include <functional>

#include "primitives_fixture.h"
#include "scene3d/geometry_block.h"
#include "scene3d/primitives/primitive_models.h"
#include "shell/new_items.h"
#include "tests/scene3d/fixed_units.h"

namespace {

// The point the camera was aimed at: the viewer point of the builders.
vec3 viewer_point(const scene_record* scene) {
  const camera_record& camera = scene->camera;
  return camera.eye + camera.eye_distance * camera.view_dir;
}

// Triangle counts at the stated N: cylinder 2*16 + 2*14 = 60, cone 16 + 14 = 30, frustum 2*17 +
// 2*15 = 64, sphere 2*24*11 = 528. After packing, the triangle records are gone but the count
// stays and matches the block's faces.
TEST_F(PrimitivesTest, DefaultShapesAtCoarseDetail) {
  const struct {
    const char* name;
    std::function<bool()> build;
    int32_t triangles;
  } cases[] = {
      {"box 5 3 4", [] { return new_box_model(units(5), units(3), units(4), 200, 200); }, 12},
      {"cylinder 3 6, N 16", [] { return new_cylinder_model(units(3), units(6), 200, 200, 1); }, 60},
      {"cone 3 6, N 16", [] { return new_cone_model(units(3), units(6), 200, 200, 1); }, 30},
      {"frustum 4 3 6, N 17", [] { return new_frustum_model(units(4), units(3), units(6), 200, 200, 1); }, 64},
      {"sphere 5, N 24", [] { return new_sphere_model(units(5), 200, 200, 1); }, 528},
      {"cylinder fine, N 49", [] { return new_cylinder_model(units(3), units(6), 200, 200, 3); }, 2 * 49 + 2 * 47},
      {"sphere fine, N 78", [] { return new_sphere_model(units(5), 200, 200, 3); }, 2 * 78 * 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.build());
    scene_record* scene = current_scene();
    EXPECT_EQ(scene->triangles.count, c.triangles);
    ASSERT_NE(scene->geometry_block, nullptr);
    EXPECT_EQ(geometry_block_counts(scene->geometry_block).faces, uint32_t(c.triangles));
    EXPECT_EQ(scene->triangles.records, nullptr);
    EXPECT_NE(scene->edge_list, nullptr);
  }
  // Each case leaves its scene open, so seven scenes remain in the list.
  EXPECT_EQ(ring_count(&scene_list), 7);
}

// d is the view width. It is 1.1 times the bounding-box diagonal for the box and the round solids:
// box sqrt(5² + 3² + 4²) = 7.0711, giving 7.7782; cylinder sqrt(3² + 3² + 6²) = 7.3485, giving
// 8.0833; frustum sqrt(4² + 4² + 6²) = 8.2462, giving 9.0708. For the sphere it is 1.1 times the
// diameter, 5.5. The viewer is centre + d * (-4, -8, 3). A view three times wider than tall
// multiplies the width by 3, so the shorter side keeps the fitted size.
TEST_F(PrimitivesTest, FramingByShapeAndViewAspect) {
  const struct {
    const char* name;
    std::function<bool()> build;
    float d;
    vec3 viewer;
  } cases[] = {
      {"box", [] { return new_box_model(units(5), units(3), units(4), 200, 200); }, 7.7782f,
       {-28.6127f, -60.7254f, 25.3345f}},
      {"sphere", [] { return new_sphere_model(units(5), 200, 200, 1); }, 5.5f, {-22, -44, 16.5f}},
      {"cylinder", [] { return new_cylinder_model(units(3), units(6), 200, 200, 1); }, 8.0833f,
       {-32.3333f, -64.6665f, 27.2499f}},
      {"cone", [] { return new_cone_model(units(3), units(6), 200, 200, 1); }, 8.0833f,
       {-32.3333f, -64.6665f, 27.2499f}},
      {"frustum", [] { return new_frustum_model(units(4), units(3), units(6), 200, 200, 1); }, 9.0708f,
       {-36.2832f, -72.5664f, 30.2124f}},
      {"tall sphere", [] { return new_sphere_model(units(5), 100, 300, 1); }, 5.5f, {-22, -44, 16.5f}},
      {"wide sphere", [] { return new_sphere_model(units(5), 300, 100, 1); }, 16.5f, {-66, -132, 49.5f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.build());
    const scene_record* scene = current_scene();
    EXPECT_NEAR(scene->view_width, c.d, 1e-4);
    EXPECT_NEAR(scene->view_height, c.d * scene->pixel_height / scene->pixel_width, 1e-4);
    const vec3 viewer = viewer_point(scene);
    EXPECT_NEAR(viewer.x, c.viewer.x, 2e-3);
    EXPECT_NEAR(viewer.y, c.viewer.y, 2e-3);
    EXPECT_NEAR(viewer.z, c.viewer.z, 2e-3);
  }
}

TEST_F(PrimitivesTest, BoxSceneLayoutLightMaterialAndObject) {
  static int drawn = 0;
  drawn = 0;
  scene_hooks.rasterize_triangle = [](const triangle_record&) { ++drawn; };
  const int16_t counter = new_item_counter;
  // These settings are overwritten by the box build, which leaves 0.01, 6 and 300 as checked
  // below.
  set_tessellation(0.5f, 3, 4);
  ASSERT_TRUE(new_box_model(units(5), units(3), units(4), 200, 200));
  const scene_record* scene = current_scene();
  EXPECT_EQ(new_item_counter, counter + 1);
  EXPECT_EQ(drawn, 12);  // every triangle went into the view as it was stored

  // The camera sits on the box's centre and looks from (-4, -8, 3).
  EXPECT_NEAR(scene->camera.eye.x, 2.5f, 1e-6);
  EXPECT_NEAR(scene->camera.eye.y, 1.5f, 1e-6);
  EXPECT_NEAR(scene->camera.eye.z, 2.0f, 1e-6);
  ASSERT_EQ(scene->light_count, 1);
  const light_record& light = scene->lights[0];
  EXPECT_EQ(light.intensity, 1.0f);
  EXPECT_EQ(light.exponent_steps, 4);
  // The light points along (-4, -8, 3) made unit, and that vector has length sqrt(16 + 64 + 9) =
  // sqrt(89).
  EXPECT_NEAR(light.direction.y, -8 / std::sqrt(89.0f), 1e-6);
  ASSERT_EQ(scene->material_count, 2);
  EXPECT_EQ(scene->materials[1].highlight, 0.4f);
  EXPECT_EQ(scene->materials[1].diffuse, 0.6f);
  EXPECT_EQ(scene->materials[1].color, 0xFFFFFFu);
  EXPECT_EQ(scene->object_count, 1);
  EXPECT_EQ(scene->objects[1].material, 1);  // made 0; the split moves it off the background's
  for (int channel = 0; channel < map_channels; ++channel) {
    EXPECT_EQ(scene->objects[1].channel_slot[channel], -1);
    EXPECT_EQ(scene->objects[1].channel_uv_set[channel], -1);
  }
  EXPECT_EQ(scene->default_projection, projection_mesh_uv);
  EXPECT_EQ(tessellation.chord_tolerance, 0.01f);
  EXPECT_EQ(tessellation.minimum_segments, 6);
  EXPECT_EQ(tessellation.maximum_segments, 300);

  // The unfolding: sides around the band 0.3..0.7 in u widths 3, 5, 3, 5 of 16; the top above
  // the -y side, the bottom below it.
  const std::vector<triangle_record> box = scene_triangles();
  // The u axis spans the perimeter 3 + 5 + 3 + 5 = 16, so 3/16 = 0.1875 and 11/16 = 0.6875. The v
  // axis spans 3 + 4 + 3 = 10 (depth, height, depth), so the side band runs from 0.3 to 0.7.
  const float expected_uv[6][4][2] = {
      {{0.6875f, 0.7f}, {0.6875f, 0.3f}, {0.5f, 0.3f}, {0.5f, 0.7f}},
      {{0.1875f, 0.7f}, {0.1875f, 0.3f}, {0, 0.3f}, {0, 0.7f}},
      {{1, 0.7f}, {1, 0.3f}, {0.6875f, 0.3f}, {0.6875f, 0.7f}},
      {{0.5f, 0.7f}, {0.5f, 0.3f}, {0.1875f, 0.3f}, {0.1875f, 0.7f}},
      {{0.5f, 0.3f}, {0.5f, 0}, {0.1875f, 0}, {0.1875f, 0.3f}},
      {{0.5f, 1}, {0.5f, 0.7f}, {0.1875f, 0.7f}, {0.1875f, 1}},
  };
  for (int face = 0; face < 6; ++face) {
    // Each face is (A, B, C) followed by (A, C, D), so D is corner 2 of the second triangle.
    const triangle_record& abc = box[size_t(2 * face)];
    const triangle_record& acd = box[size_t(2 * face + 1)];
    const float* corners[4][2] = {{&abc.uv[0][0], &abc.uv[0][1]}, {&abc.uv[1][0], &abc.uv[1][1]},
                                  {&abc.uv[2][0], &abc.uv[2][1]}, {&acd.uv[2][0], &acd.uv[2][1]}};
    for (int c = 0; c < 4; ++c) {
      EXPECT_NEAR(*corners[c][0], expected_uv[face][c][0], 1e-6) << face << " " << c;
      EXPECT_NEAR(*corners[c][1], expected_uv[face][c][1], 1e-6) << face << " " << c;
    }
  }
}

TEST_F(PrimitivesTest, DetailOutsideTheDialogsKeepsTheLastTessellation) {
  ASSERT_TRUE(new_cylinder_model(units(3), units(6), 200, 200, 2));
  // Detail 2 sets the chord to the view width over 200 pixels: 8.0833 / 200 is about 0.0404.
  EXPECT_NEAR(tessellation.chord_tolerance, 8.0833f / 200, 1e-6);
  ASSERT_TRUE(new_box_model(units(5), units(3), units(4), 200, 200));
  ASSERT_TRUE(new_cylinder_model(units(3), units(6), 200, 200, 0));  // the box's 0.01: N 54
  EXPECT_EQ(current_scene()->triangles.count, 2 * 54 + 2 * 52);
}

TEST_F(PrimitivesTest, MemoryRunningOutWhileGeneratingLeavesNoModel) {
  // The counters are static so the capture-less hooks can update them, and they are reset per run.
  static int closed = 0, fronted = 0;
  closed = fronted = 0;
  static WindowRecord* const window = reinterpret_cast<WindowRecord*>(&closed);  // stands for a window
  scene_hooks.open_model_window = [](scene_record* scene, uint8_t, int16_t, int16_t) {
    scene->window = window;
    return true;
  };
  scene_hooks.close_model_window = [](scene_record* scene) {
    ++closed;
    scene->window = nullptr;
  };
  scene_hooks.select_front_window = [] { ++fronted; };
  // The store of 1000 triangles cannot grow to 2000.
  scene_hooks.ensure_memory = [](Size bytes) { return bytes != Size(2000 * sizeof(triangle_record)); };
  const int16_t counter = new_item_counter;

  // On failure, code 11 is reported once, the window is closed, the front window is selected and
  // no scene remains. The item counter has still advanced.
  EXPECT_FALSE(new_sphere_model(units(5), 200, 200, 3));  // 5928 triangles: the store cannot grow
  EXPECT_EQ(reported(), std::vector<int16_t>{11});
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(fronted, 1);
  EXPECT_TRUE(ring_is_empty(&scene_list));
  EXPECT_EQ(current_scene(), nullptr);
  EXPECT_EQ(new_item_counter, counter + 1);
  const Size in_use = heap_bytes_in_use();  // after the first use of the toolbox's own blocks
  // A second identical failure must leave heap use unchanged, so a failed build holds on to
  // nothing.
  EXPECT_FALSE(new_sphere_model(units(5), 200, 200, 3));
  EXPECT_EQ(heap_bytes_in_use(), in_use);
  reported().clear();

  // A model that fits is still built; one whose packing finds no memory stays in its store.
  ASSERT_TRUE(new_box_model(units(5), units(3), units(4), 200, 200));
  EXPECT_NE(current_scene()->geometry_block, nullptr);
  // Packing's work handles are the only requests smaller than the triangle store's.
  scene_hooks.ensure_memory = [](Size bytes) { return bytes >= Size(1000 * sizeof(triangle_record)); };
  ASSERT_TRUE(new_box_model(units(5), units(3), units(4), 200, 200));
  EXPECT_EQ(current_scene()->geometry_block, nullptr);
  EXPECT_EQ(current_scene()->edge_list, nullptr);
  EXPECT_EQ(current_scene()->triangles.count, 12);
  EXPECT_TRUE(reported().empty());
}

TEST_F(PrimitivesTest, NewSceneFailureReportsAndStillUsesANumber) {
  static int fronted = 0;
  fronted = 0;
  scene_hooks.select_front_window = [] { ++fronted; };
  const int16_t counter = new_item_counter;
  // The budget is too small for the scene record. The failure reports 11, uses up an item number
  // and selects the front window.
  heap_budget_set(heap_bytes_in_use() + 1000);  // not even the scene record
  EXPECT_FALSE(new_cone_model(units(3), units(6), 200, 200, 1));
  EXPECT_EQ(reported(), std::vector<int16_t>{11});
  EXPECT_EQ(new_item_counter, counter + 1);
  EXPECT_EQ(fronted, 1);
  EXPECT_TRUE(ring_is_empty(&scene_list));

  // With memory back but no window opened, the build fails with a beep and no second message, and
  // the front window is selected again.
  scene_hooks.open_model_window = [](scene_record*, uint8_t, int16_t, int16_t) { return false; };
  heap_budget_set(saved_budget_);
  EXPECT_FALSE(new_cone_model(units(3), units(6), 200, 200, 1));
  EXPECT_EQ(beeps(), 1);  // no window: a beep, no message
  EXPECT_EQ(reported().size(), 1u);
  EXPECT_EQ(fronted, 2);
}

}  // namespace
