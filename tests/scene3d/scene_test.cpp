/*
 * Tests scene creation: new_scene's defaults and failures, the limits of the light and material
 * tables, which object counts as selected, resizing the view, and allocating the view buffers. A
 * successful new_scene puts the scene on scene_list and makes it current. A failed one leaves no
 * scene current and the ring as it was. A resize builds a new record that takes over the model and
 * drops the old record, or keeps the old scene when it fails.
 */
#include <cstring>

#include "scene3d/camera.h"
#include "scene_fixture.h"

namespace {

// The first byte is the length of the name that follows.
const unsigned char name[] = "\x04" "Cube";

TEST_F(SceneTest, NewSceneDefaults) {
  scene_record* scene = make_scene(200, 160);
  ASSERT_NE(scene, nullptr);
  // The newest scene sits at the ring's tail.
  EXPECT_EQ(reinterpret_cast<scene_record*>(scene_list.prev), scene);
  EXPECT_EQ(scene->pixel_width, 200);
  EXPECT_EQ(scene->pixel_height, 160);
  EXPECT_FLOAT_EQ(scene->view_width, 100);
  // make_scene derives the height from the pixel aspect: 100 * 160 / 200 = 80.
  EXPECT_FLOAT_EQ(scene->view_height, 80);
  EXPECT_EQ(scene->light_count, 0);
  EXPECT_EQ(scene->light_limit, 10);
  EXPECT_EQ(scene->object_count, 0);
  EXPECT_EQ(scene->band_slot, -1);
  EXPECT_EQ(scene->shading_size, 129);
  // Fixed values use 4096 for 1.0, so 1638 is 0.4 truncated from 1638.4.
  EXPECT_EQ(scene->lighting_scale_fixed, 4096);
  EXPECT_EQ(scene->preview_scale_fixed, 1638);
  EXPECT_EQ(scene->lighting_option, 1);
  EXPECT_EQ(scene->ambient_fixed[0], 400);
  EXPECT_FLOAT_EQ(scene->ambient[2], 0.01f);
  EXPECT_EQ(scene->background_values[0], 2);
  EXPECT_EQ(0, std::memcmp(scene->file_spec.name, "\x05Model", 6));

  // The default material: white, highlight 0.4, diffuse 0.6.
  EXPECT_EQ(scene->material_count, 1);
  const material_record& m = scene->materials[0];
  EXPECT_EQ(m.color, 0xFFFFFFu);
  EXPECT_EQ(m.highlight_fixed, 1638);
  // 0.6 * 4096 = 2457.6, truncated to 2457.
  EXPECT_EQ(m.diffuse_fixed, 2457);
  EXPECT_EQ(m.color_fixed[1], 4096);

  // Every slot free, amount 0.5.
  EXPECT_EQ(scene->texture_slots[239].image, nullptr);
  // 0.5 * 4096 = 2048.
  EXPECT_EQ(scene->texture_slots[239].amount_fixed, 2048);
  EXPECT_FLOAT_EQ(scene->texture_slots[0].amount, 0.5f);

  // An empty view and an empty store of 1000 records.
  EXPECT_FLOAT_EQ(scene->scan_top, 159);
  EXPECT_EQ(scene->view_pixels[0].depth, empty_depth);
  EXPECT_EQ(scene->view_pixels[200 * 160 - 1].depth, empty_depth);
  EXPECT_EQ(scene->view_pixels[0].object, 0);
  EXPECT_EQ(scene->triangles.capacity, 1000);
  EXPECT_EQ(scene->triangles.count, 0);
}

TEST_F(SceneTest, NewSceneWithKeepMakesNoMaterialOrStore) {
  // A nonzero fifth argument skips the default material and the triangle store.
  ASSERT_EQ(new_scene(10, 10, 50, 50, 1, 0, 0, name), scene_made);
  EXPECT_EQ(current_scene()->material_count, 0);
  EXPECT_EQ(current_scene()->triangles.records, nullptr);
}

TEST_F(SceneTest, NewSceneFailuresLeaveNoSceneCurrent) {
  make_scene();
  const struct {
    float width, height;
    int16_t expected;
  } sizes[] = {{0, 10, scene_bad_view_size}, {10, -1, scene_bad_view_size}, {-5, 10, scene_bad_view_size}};
  for (const auto& s : sizes) {
    EXPECT_EQ(new_scene(s.width, s.height, 50, 50, 0, 0, 0, name), s.expected);
    EXPECT_EQ(current_scene(), nullptr);
  }
  // Not enough memory for the view.
  heap_budget_set(heap_bytes_in_use() + 200'000);
  EXPECT_EQ(new_scene(10, 10, 1000, 1000, 0, 0, 0, name), scene_no_memory);
  EXPECT_EQ(current_scene(), nullptr);

  // No model window: 10; the window is closed again when a later step fails.
  static int opened, closed;
  opened = closed = 0;
  scene_hooks.open_model_window = [](scene_record*, uint8_t, int16_t, int16_t) { return false; };
  EXPECT_EQ(new_scene(10, 10, 50, 50, 0, 0, 0, name), scene_no_window);
  EXPECT_EQ(current_scene(), nullptr);
  // This hook counts each call and reports success. The zero width then fails after the window is
  // open, and close_model_window must run exactly once.
  scene_hooks.open_model_window = [](scene_record* scene, uint8_t, int16_t, int16_t) {
    static char window;
    scene->window = reinterpret_cast<WindowRecord*>(&window);
    return ++opened > 0;
  };
  scene_hooks.close_model_window = [](scene_record*) { ++closed; };
  EXPECT_EQ(new_scene(0, 10, 50, 50, 0, 0, 0, name), scene_bad_view_size);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);

  // Only the first scene is left on the ring.
  EXPECT_EQ(scene_list.next->next, &scene_list);
}

TEST_F(SceneTest, LightsAndMaterialsStopAtTheirTables) {
  scene_record* scene = make_scene();
  const float red[3] = {1, 0, 0.5f};
  // Ten lights fill the table. The direction {0,0,2} is stored normalised, giving z = 1.
  for (int i = 0; i < 10; ++i) add_scene_light(0.8f, vec3{0, 0, 2}, red);
  EXPECT_EQ(scene->light_count, 10);
  EXPECT_FLOAT_EQ(scene->lights[9].direction.z, 1);
  EXPECT_EQ(scene->lights[9].exponent_steps, 4);
  EXPECT_EQ(beeps(), 0);
  // An eleventh light is refused with one beep and the count stays 10.
  add_scene_light(0.8f, vec3{1, 0, 0}, red);
  EXPECT_EQ(scene->light_count, 10);
  EXPECT_EQ(beeps(), 1);

  int16_t index = 0;
  // The second argument is the highlight and the third the diffuse value. Blue 0.5 gives 0x7F in
  // the colour and 2048 fixed, and diffuse 0.25 gives 1024.
  EXPECT_EQ(add_scene_material(&index, 0.5f, 0.25f, red), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(scene->materials[1].color, 0xFF007Fu);
  EXPECT_EQ(scene->materials[1].color_fixed[2], 2048);
  EXPECT_EQ(scene->materials[1].diffuse_fixed, 1024);
  while (scene->material_count < 240) add_scene_material(&index, 0, 0, red);
  // The table holds 240 materials, so the next add returns -1, sets index to -1 and beeps a second
  // time.
  EXPECT_EQ(add_scene_material(&index, 0, 0, red), -1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(scene->material_count, 240);
  EXPECT_EQ(beeps(), 2);
}

TEST_F(SceneTest, SelectedObject) {
  scene_record* scene = make_scene();
  int16_t object = 0;
  scene->object_count = 1;
  // A lone object counts as selected without its flag, but strictly_selected_object wants the flag
  // set.
  EXPECT_TRUE(selected_object(&object));  // the only object counts as selected
  EXPECT_EQ(object, 1);
  EXPECT_FALSE(strictly_selected_object(&object));
  scene->object_count = 2;
  EXPECT_FALSE(selected_object(&object));
  scene->objects[2].selected = 1;
  EXPECT_TRUE(selected_object(&object));
  EXPECT_EQ(object, 2);
  EXPECT_TRUE(strictly_selected_object(&object));
  scene->objects[1].selected = 1;
  // With two objects flagged, neither call names one.
  EXPECT_FALSE(selected_object(&object));
  EXPECT_FALSE(strictly_selected_object(&object));
}

TEST_F(SceneTest, ResizeKeepsTheModelAndFollowsTheAspect) {
  scene_record* old = make_scene(200, 160);
  const float white[3] = {1, 1, 1};
  add_scene_light(1, vec3{0, 0, 1}, white);
  int16_t index;
  add_scene_material(&index, 0.1f, 0.2f, white);
  ASSERT_EQ(set_camera(vec3{0, 0, 0}, vec3{0, 0, 10}, vec3{0, 1, 0}), camera_set);
  old->object_count = 1;
  old->objects[1].channel_slot[0] = 7;
  old->texture_slots[7].amount = -1;
  old->scene_modified = 1;
  old->background_color = 0x123456;
  triangle_record triangle{};
  triangle.object = 1;
  triangle.position[1] = {1, 0, 0};
  triangle.position[2] = {0, 1, 0};
  ASSERT_EQ(add_triangle(triangle), 0);
  Handle store = old->triangles.records;
  const vec3 right = old->camera.right;

  // The view keeps its width of 100 units. The height follows the new aspect: 100 * 100 / 300 =
  // 33.3.
  ASSERT_TRUE(resize_scene_view(300, 100));
  scene_record* scene = current_scene();
  EXPECT_EQ(scene->pixel_width, 300);
  EXPECT_EQ(scene->pixel_height, 100);
  EXPECT_FLOAT_EQ(scene->view_width, 100);
  EXPECT_FLOAT_EQ(scene->view_height, 100.0f / 3);
  EXPECT_EQ(scene->light_count, 1);
  EXPECT_EQ(scene->material_count, 2);
  EXPECT_FLOAT_EQ(scene->materials[1].highlight, 0.1f);
  EXPECT_EQ(scene->objects[1].channel_slot[0], 7);
  EXPECT_FLOAT_EQ(scene->texture_slots[7].amount, -1);
  EXPECT_EQ(scene->scene_modified, 1);
  EXPECT_EQ(scene->background_color, 0x123456u);
  // The triangle store's handle passes to the new record unchanged.
  EXPECT_EQ(scene->triangles.records, store);
  EXPECT_EQ(scene->triangles.count, 1);
  EXPECT_EQ(0, std::memcmp(scene->file_spec.name, "\x05Model", 6));
  // The camera is the same, its steps follow the new size.
  EXPECT_FLOAT_EQ(scene->camera.right.x, right.x);
  EXPECT_FLOAT_EQ(scene->camera.eye_distance, 10);
  // The centre is 300 / 2 = 150 pixels, and the scale is 300 pixels over 100 units = 3.
  EXPECT_FLOAT_EQ(scene->camera.centre_x, 150);
  EXPECT_FLOAT_EQ(scene->camera.pixels_per_unit, 3);
  EXPECT_EQ(scene->lighting_changed, 1);
  EXPECT_EQ(scene_list.next->next, &scene_list);  // the old record is gone
}

TEST_F(SceneTest, ResizeThatFailsKeepsTheOldScene) {
  scene_record* old = make_scene(200, 160);
  view_pixel_record* pixels = old->view_pixels;
  // A 2000 x 2000 view at 52 bytes per pixel needs far more than 500,000 bytes. The failure is
  // reported as message 11 through the presenter, and the old scene stays current with its
  // buffers.
  heap_budget_set(heap_bytes_in_use() + 500'000);
  EXPECT_FALSE(resize_scene_view(2000, 2000));
  EXPECT_EQ(reported(), std::vector<int16_t>{11});
  EXPECT_EQ(current_scene(), old);
  EXPECT_EQ(old->view_pixels, pixels);
  EXPECT_EQ(old->pixel_width, 200);
  EXPECT_EQ(scene_list.next->next, &scene_list);

  // A refused window beeps instead of reporting a message, and the old scene stays current.
  scene_hooks.open_model_window = [](scene_record*, uint8_t, int16_t, int16_t) { return false; };
  EXPECT_FALSE(resize_scene_view(100, 100));
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(current_scene(), old);
}

TEST_F(SceneTest, ViewBuffersComeAndGoTogether) {
  scene_record* scene = make_scene(64, 32);
  EXPECT_NE(scene->shade_row_pixmap, nullptr);
  // The shade row takes 4 bytes per column (64 * 4), and the row bands take 16 bytes per row (32 *
  // 16).
  EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(scene->shade_row_buffer)), 64 * 4);
  EXPECT_EQ(GetPtrSize(reinterpret_cast<Ptr>(scene->row_bands)), 32 * 16);
  EXPECT_EQ(scene->scan_width, 64);
  free_view_buffers(scene);
  EXPECT_EQ(scene->view_pixels, nullptr);
  EXPECT_EQ(scene->shade_row_pixmap, nullptr);

  // A failure at the last table leaves nothing behind.
  const Size in_use = heap_bytes_in_use();
  // The budget covers everything except the 400 * 16 = 6400 bytes of row bands. That last
  // allocation fails, and the earlier ones must be released so the bytes in use fall back to
  // in_use.
  const Size all_but_rows = 64 * 400 * 52 + 64 * 4 + 64 * 16 + 2000;  // 2000: the pixel map
  heap_budget_set(in_use + all_but_rows);
  EXPECT_FALSE(alloc_view_buffers(64, 400));
  EXPECT_EQ(heap_bytes_in_use(), in_use);
  EXPECT_EQ(scene->view_pixels, nullptr);
  // Exactly the missing 6400 bytes is enough for the allocation to succeed.
  heap_budget_set(in_use + all_but_rows + 400 * 16);
  EXPECT_TRUE(alloc_view_buffers(64, 400));
}

}  // namespace
