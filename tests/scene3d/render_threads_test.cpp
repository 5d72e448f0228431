/*
 * Checks that splitting rendering across threads changes nothing. ThreadedRenderTest builds a
 * seeded random scene whose three objects use a tiled planar texture, a mesh (u,v) texture, bump,
 * glow, an outline and a reflected environment. render_on sets the thread count, then clears,
 * rasterises and projects the scene, and captures both the view pixel bytes and the window's
 * colours. The tests compare those captures across thread counts, check when texture copies exist,
 * check that clearing band by band while drawing matches clearing first, and check that
 * run_row_bands visits each row once.
 */
#include "scene3d/render/render_threads.h"

#include <atomic>
#include <cstring>
#include <random>
#include <vector>

#include "scene3d/render/render_procs.h"
#include "scene3d/render/render_view.h"
#include "render_test_fixture.h"

namespace {

constexpr int16_t threads_view_width = 160, threads_view_height = 120;  // enough pixels to shade in bands

// A random textured mesh drawn whole (clear, rasterise, project, shade into the window) on one
// thread and on several: the view pixels and the window must match byte for byte.
class ThreadedRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene_ = make_facing_scene(threads_view_width, threads_view_height, 3);
    open_view_port(threads_view_width, threads_view_height);
    // A fixed seed gives the same textures and triangles on every run, so a mismatch can be
    // reproduced.
    std::mt19937 random(85);
    const auto fill = [&](array_texture& t) {
      for (auto& grid : t.grids)
        for (uint32_t& texel : grid) texel = random();
    };
    fill(planar_);
    fill(mesh_);
    fill(environment_);
    // Only the planar texture tiles; the mesh and environment textures keep their default edge
    // handling.
    planar_.source.wrap_on = 1;
    planar_.source.wrap_kind = wrap_tile;

    texture_slot& planar = scene_->texture_slots[0];
    planar.projection = projection_planar;
    planar.image = planar_.image();
    planar.axis_u = {20, 0, 0};
    planar.axis_v = {0, -20, 0};
    planar.axis_w = {0, 0, 1};
    texture_slot& mesh = scene_->texture_slots[1];
    mesh.projection = projection_mesh_uv;
    mesh.image = mesh_.image();

    // Object 1: colour and bump from the planar texture; 2: colour and glow from the mesh's
    // (u,v), selected, so that its outline is drawn; 3: plain, reflecting the environment.
    scene_->object_count = 3;
    scene_->material_count = 2;
    object_record* objects = scene_->objects;
    texture_on_channel(objects[1], channel_colour, 0, 0);
    objects[1].channel_slot[channel_bump] = 0;
    objects[1].channel_uv_set[channel_bump] = 0;
    texture_on_channel(objects[2], channel_colour, 1, 1);
    objects[2].channel_slot[channel_glow] = 1;
    objects[2].channel_uv_set[channel_glow] = 1;
    objects[2].selected = 1;
    objects[3].material = 1;
    // Material 1 starts as a copy of material 0 and adds reflection: 2048 is 0.5 on the 4096
    // fixed-point scale, matching reflectivity 0.5f.
    scene_->materials[1] = scene_->materials[0];
    scene_->materials[1].reflectivity = 0.5f;
    scene_->materials[1].reflectivity_fixed = 2048;
    scene_->reflection_image = environment_.image();

    std::uniform_real_distribution<float> place(-1.4f, 1.4f), unit(0, 1);
    // The 400 triangles cycle through objects 1, 2 and 3. Their centres lie within ±1.4 and their
    // corners within ±0.15 of a centre, inside a view 3 units wide.
    for (int i = 0; i < 400; ++i) {
      triangle_record t{};
      t.object = uint8_t(1 + i % 3);
      const vec3 centre{place(random), place(random), place(random)};
      for (int k = 0; k < 3; ++k) {
        t.position[k] = centre + 0.3f * vec3{unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f};
        // A z component of 1, with x and y within ±0.5, keeps every vertex normal leaning toward
        // the viewer.
        t.vertex_normal[k] = {unit(random) - 0.5f, unit(random) - 0.5f, 1};
        t.uv[k][0] = unit(random);
        t.uv[k][1] = unit(random);
      }
      ASSERT_EQ(add_triangle(t), noErr);
    }
    const float white[3] = {1, 1, 1};
    // The direction is close to unit length: 0.09 + 0.16 + 0.75 = 1.0.
    add_scene_light(1, {0.3f, 0.4f, 0.8660254f}, white);
    // The table is built from the light just added; the assertion stops the test if it could not
    // be allocated.
    rebuild_shading();
    ASSERT_NE(scene_->shading_table, nullptr);
  }
  void TearDown() override {
    // Tests change the thread count, so it is put back to render_threads_most before the scene
    // fixture is torn down.
    set_render_thread_count(render_threads_most);
    RenderTest::TearDown();
  }

  struct picture {
    std::vector<uint8_t> view_pixels;
    std::vector<uint32_t> window;
  };
  picture render_on(int32_t threads) {
    // The count is set first so that clearing, rasterising and projecting all run with it.
    set_render_thread_count(threads);
    clear_view_pixels(scene_);
    rasterize_scene();
    render_view();
    picture p;
    const auto* bytes = reinterpret_cast<const uint8_t*>(scene_->view_pixels);
    p.view_pixels.assign(bytes, bytes + scene_->view_pixels_bytes);
    for (int32_t r = 0; r < threads_view_height; ++r)
      for (int32_t c = 0; c < threads_view_width; ++c) p.window.push_back(shown(c, r));
    return p;
  }

  scene_record* scene_ = nullptr;
  array_texture planar_{32, 32}, mesh_{24, 40}, environment_{16, 16};
};

TEST_F(ThreadedRenderTest, SeveralThreadsDrawWhatOneDraws) {
  const picture one = render_on(1);
  int32_t shown_objects[4] = {};
  // Object ids above 3 are counted with object 3. Requiring more than 50 pixels for the background
  // and for each object makes every shading path take part in the comparison.
  for (int32_t i = 0; i < threads_view_width * threads_view_height; ++i)
    ++shown_objects[std::min<int32_t>(scene_->view_pixels[i].object, 3)];
  for (int object = 0; object < 4; ++object) EXPECT_GT(shown_objects[object], 50) << object;
  for (int32_t threads : {2, 4, render_threads_most}) {
    const picture several = render_on(threads);
    EXPECT_TRUE(several.view_pixels == one.view_pixels) << threads << " threads";
    EXPECT_TRUE(several.window == one.window) << threads << " threads";
  }
  // Projected only, without rasterising again: the same.
  set_render_thread_count(4);
  // The view pixels still hold the last render_on's rasterised result, so this call only projects
  // and shades them again.
  render_view();
  EXPECT_EQ(std::memcmp(scene_->view_pixels, one.view_pixels.data(), one.view_pixels.size()), 0);
}

TEST_F(ThreadedRenderTest, TexturesAreReadFromCopiesOnlyWhileBandsRun) {
  {
    const shading_texture_copies copies(scene_);
    ASSERT_TRUE(copies.usable());
    const texel_source* copy = copied_texture(planar_.image());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->copied_grids[0], nullptr);
    EXPECT_NE(copied_texture(environment_.image()), nullptr);
    uint32_t texel = 0;
    // Row 5, column 7 through the copy must equal at(7, 5), which takes the column first.
    copy->read_row(*copy, image_grid_pixels, 5, 7, 1, &texel);
    EXPECT_EQ(texel, planar_.at(7, 5));
  }
  EXPECT_EQ(copied_texture(planar_.image()), nullptr);

  // A texture with layer items to composite cannot be copied: its rows are shaded on one thread.
  planar_.source.composite_layers = [](const texel_source&, int32_t, int32_t, texel_block&) {};
  const shading_texture_copies refused(scene_);
  EXPECT_FALSE(refused.usable());
  EXPECT_EQ(copied_texture(mesh_.image()), nullptr);
}

// Enough triangles to be projected in bands, drawn into a buffer left dirty: clearing band by
// band with the drawing gives what clearing first and drawing on one thread gives.
TEST_F(ThreadedRenderTest, ClearingWithTheDrawingMatchesClearingFirst) {
  std::mt19937 random(851);
  std::uniform_real_distribution<float> place(-1.4f, 1.4f), unit(0, 1);
  for (int i = 0; i < 5000; ++i) {
    triangle_record t{};
    t.object = uint8_t(1 + i % 3);
    const vec3 centre{place(random), place(random), place(random)};
    for (int k = 0; k < 3; ++k) {
      t.position[k] = centre + 0.1f * vec3{unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f};
      t.vertex_normal[k] = {unit(random) - 0.5f, unit(random) - 0.5f, 1};
      t.uv[k][0] = unit(random);
      t.uv[k][1] = unit(random);
    }
    ASSERT_EQ(add_triangle(t), noErr);
  }
  const picture one = render_on(1);
  for (int32_t threads : {1, 3, render_threads_most}) {
    set_render_thread_count(threads);
    // Filling with 0x5A leaves a visible byte pattern in any pixel that a band fails to clear.
    std::memset(scene_->view_pixels, 0x5A, scene_->view_pixels_bytes);
    clear_and_rasterize_scene();
    render_view();
    EXPECT_EQ(std::memcmp(scene_->view_pixels, one.view_pixels.data(), one.view_pixels.size()), 0) << threads;
    for (int32_t r = 0; r < threads_view_height; ++r)
      for (int32_t c = 0; c < threads_view_width; ++c)
        ASSERT_EQ(shown(c, r), one.window[size_t(r * threads_view_width + c)]) << threads << ": " << c << "," << r;
  }
}

TEST(RenderThreads, EveryBandRunsOnce) {
  set_render_thread_count(4);
  // These counts cover an empty view, less than one band, exactly one band of 16, one row past it,
  // and several bands.
  for (int32_t rows : {0, 1, 15, 16, 17, 100}) {
    // The counters are atomic because bands may run at the same time on different threads.
    std::vector<std::atomic<int>> seen(size_t(rows) + 1);
    run_row_bands(rows, 16, [&](int32_t first, int32_t end) {
      // Each band starts on a multiple of the band height of 16.
      EXPECT_EQ(first % 16, 0);
      EXPECT_LE(end, rows);
      for (int32_t r = first; r < end; ++r) ++seen[size_t(r)];
    });
    for (int32_t r = 0; r < rows; ++r) EXPECT_EQ(seen[size_t(r)], 1) << rows << " rows, row " << r;
  }
  set_render_thread_count(render_threads_most);
}

}  // namespace
