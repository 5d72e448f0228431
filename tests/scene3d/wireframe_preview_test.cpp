// The wireframe preview of a model: which edges a geometry block draws, the styles' pixels, the
// depth range, triangles outside the view, and a preview without memory.
#include "scene3d/wireframe/wireframe_preview.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "scene3d/geometry_block.h"
#include "scene3d/primitives/primitive_models.h"
#include "scene3d/wireframe/depth_lines.h"
#include "tests/scene3d/primitives_fixture.h"

namespace {

// Turns a whole number into 16.16 fixed point by shifting it left 16 bits, so 4 becomes 262144.
Fixed wire_units(int n) { return Fixed(n) << 16; }

class WireframePreview : public PrimitivesTest {
 protected:
  void TearDown() override {
    // The preview is ended before the primitives fixture's teardown, so a buffer begun in a test
    // does not outlast it.
    end_wireframe_preview();
    PrimitivesTest::TearDown();
  }
  static std::vector<uint32_t> preview_pixels() {
    const scene_record* scene = current_scene();
    const uint32_t* p = wireframe_preview_pixels();
    // Copies pixel_width × pixel_height words from the preview buffer, so it needs a
    // begin_wireframe_preview that succeeded.
    return {p, p + size_t(scene->pixel_width) * scene->pixel_height};
  }
  static int lit(const std::vector<uint32_t>& pixels) {
    return int(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
  }
  // A world point at (h, v) pixels of the current scene's view (v up from the centre) and depth
  // along the view direction.
  static vec3 view_point(float h, float v, float depth) {
    const camera_record& c = current_scene()->camera;
    // One pixel is 1 / pixels_per_unit world units; with 20 pixels per unit, a point 40 pixels
    // right of centre_x lies 2 units along right from the eye.
    const float unit = 1 / c.pixels_per_unit;
    return c.eye + (h - c.centre_x) * unit * c.right + (v - c.centre_y) * unit * c.true_up + depth * c.view_dir;
  }
  static void add_view_triangle(vec3 a, vec3 b, vec3 c) {
    triangle_record t{};
    t.object = 1;
    t.position[0] = a;
    t.position[1] = b;
    t.position[2] = c;
    // The triangle belongs to object 1, and add_triangle must return 0 for it to be added.
    ASSERT_EQ(add_triangle(t), 0);
  }
};

TEST_F(WireframePreview, ACubeDrawsEachOfItsEdgesOnceAndItsDiagonalsOnlyWhenFlagged) {
  ASSERT_TRUE(new_box_model(wire_units(4), wire_units(4), wire_units(4), 200, 200));
  Handle block = current_scene()->geometry_block;
  ASSERT_NE(block, nullptr);
  const uint32_t faces = geometry_block_counts(block).faces;
  ASSERT_EQ(faces, 12u);
  const auto drawn_edges = [&] {
    int edges = 0;
    // Sums the edge bits each face draws; an edge two faces share is meant to be set on only one
    // of them.
    for (uint32_t f = 0; f < faces; ++f) edges += std::popcount(wireframe_face_edges(block, f));
    return edges;
  };
  EXPECT_EQ(drawn_edges(), 12);  // the box's faces hide their diagonals
  for (uint32_t f = 0; f < faces; ++f) geometry_face_words(block, f)[0] &= 0x1FFFFFFFu;  // 0: all three
  // Once all the diagonals are flagged, each of the cube's 6 sides adds one, so the count goes
  // from 12 to 18.
  EXPECT_EQ(drawn_edges(), 18);
}

TEST_F(WireframePreview, ModeOneIsWhiteAndTheDepthCueStaysWithinItsWidenedRange) {
  ASSERT_TRUE(new_sphere_model(wire_units(4), 160, 120, 1));
  ASSERT_TRUE(begin_wireframe_preview(0, 0));
  draw_wireframe_preview(wireframe_thin);
  std::vector<uint32_t> pixels = preview_pixels();
  EXPECT_GT(lit(pixels), 500);
  // With the range (0, 0), every lit pixel of the thin style is full white.
  for (uint32_t p : pixels) ASSERT_TRUE(p == 0 || p == thin_line_pixel(255));

  float lowest, highest;
  preview_depth_range(&lowest, &highest);
  EXPECT_LT(lowest, highest);
  ASSERT_TRUE(begin_wireframe_preview(lowest, highest));
  draw_wireframe_preview(wireframe_thin_depth);
  pixels = preview_pixels();
  uint32_t brightest = 0, darkest = 255;
  for (uint32_t p : pixels) {
    if (p == 0) continue;
    ASSERT_EQ(p, thin_line_pixel(p & 0xFF));
    brightest = std::max(brightest, p & 0xFF);
    darkest = std::min(darkest, p & 0xFF);
  }
  // The depth cue stays inside the widened range's 219 (near) to 36 (far) greys, and these bounds
  // allow for the sphere's nearest and farthest points not reaching the ends.
  EXPECT_LE(brightest, 219u);
  EXPECT_GE(brightest, 200u);
  EXPECT_GE(darkest, 36u);
  EXPECT_LE(darkest, 60u);

  // Anti-aliased, with the sphere's edge list and without it (from the geometry block).
  draw_wireframe_preview(wireframe_thick);
  const int from_edges = lit(preview_pixels());
  scene_record* scene = current_scene();
  // Without the edge list, the thick preview takes its edges from the geometry block, and its
  // pixel count must stay within 2 % of the count from the list.
  DisposeHandle(scene->edge_list);
  scene->edge_list = nullptr;
  scene->edge_count = 0;
  draw_wireframe_preview(wireframe_thick);
  // The thick anti-aliased lines light more pixels than the thin depth-cued drawing held in
  // pixels.
  EXPECT_GT(from_edges, lit(pixels));
  EXPECT_NEAR(lit(preview_pixels()), from_edges, from_edges / 50);
}

TEST_F(WireframePreview, TrianglesLeftOfTheViewAreSkippedAndOnesCrossingItDrawn) {
  make_scene();
  set_camera({0, 0, 10}, {0, 0, 0}, {0, 1, 0});  // axis-aligned, so that one depth stays exact
  // All three corners have h below 0, so the whole triangle lies left of column 0. The second
  // triangle reaches h 30 and crosses into the view.
  add_view_triangle(view_point(-40, 20, 0), view_point(-2, 30, 0), view_point(-10, 90, 0));
  ASSERT_TRUE(begin_wireframe_preview(0, 0));
  draw_wireframe_preview(wireframe_thin);
  EXPECT_EQ(lit(preview_pixels()), 0);
  draw_wireframe_preview(wireframe_thick);
  EXPECT_EQ(lit(preview_pixels()), 0);

  add_view_triangle(view_point(-40, 20, 0), view_point(30, 30, 0), view_point(-10, 90, 0));
  draw_wireframe_preview(wireframe_thin);
  EXPECT_GT(lit(preview_pixels()), 30);
  // All corners at one depth: the range (d, d), no depth cue.
  float lowest, highest;
  preview_depth_range(&lowest, &highest);
  // Every corner is at depth 0, so the range collapses to a single value.
  EXPECT_FLOAT_EQ(lowest, highest);
}

TEST_F(WireframePreview, NearEdgesAreBrighterThanFarOnes) {
  make_scene();
  set_camera({0, 0, 10}, {0, 0, 0}, {0, 1, 0});  // looking along +z
  add_view_triangle(view_point(20, 100, -5), view_point(80, 100, -5), view_point(50, 140, -5));  // near, above
  add_view_triangle(view_point(20, 20, 5), view_point(80, 20, 5), view_point(50, 60, 5));       // far, below
  float lowest, highest;
  preview_depth_range(&lowest, &highest);
  ASSERT_TRUE(begin_wireframe_preview(lowest, highest));
  draw_wireframe_preview(wireframe_thin_depth);
  const std::vector<uint32_t> pixels = preview_pixels();
  const int16_t width = current_scene()->pixel_width, height = current_scene()->pixel_height;
  // v counts up from the bottom while buffer rows count down from the top, so row = height − 1 −
  // v.
  const auto row_of_base = [&](float v) { return size_t(height - 1 - int(v)) * size_t(width); };
  // The near base edge at depth −5 gets the brightest grey, 219, and the far one at depth 5 the
  // darkest, 36.
  EXPECT_EQ(pixels[row_of_base(100) + 50], thin_line_pixel(219));
  EXPECT_EQ(pixels[row_of_base(20) + 50], thin_line_pixel(36));
}

TEST_F(WireframePreview, WithoutMemoryForTheBufferNothingIsDrawn) {
  ASSERT_TRUE(new_sphere_model(wire_units(4), 160, 120, 1));
  // With ensure_memory refusing, begin fails, both draw calls do nothing, and no pixel buffer
  // exists.
  scene_hooks.ensure_memory = [](Size) { return false; };
  EXPECT_FALSE(begin_wireframe_preview(0, 0));
  draw_wireframe_preview(wireframe_thick);
  draw_wireframe_edges(wireframe_thin);
  EXPECT_EQ(wireframe_preview_pixels(), nullptr);
}

}  // namespace
