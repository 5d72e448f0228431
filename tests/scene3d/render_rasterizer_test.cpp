#include <climits>
#include <cmath>
#include <string>

#include "scene3d/render/texture_bands.h"
#include "render_test_fixture.h"

namespace {

class RasterizerTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    scene_ = make_scene(8, 6);  // rows 0..5 at y = 5..0
  }

  // The covered pixels as rows of '.' and object digits, top row first.
  std::string coverage() {
    std::string picture;
    for (int32_t r = 0; r < scene_->pixel_height; ++r) {
      for (int32_t c = 0; c < scene_->pixel_width; ++c) {
        const uint8_t o = pixel(scene_, c, r).object;
        picture += o ? char('0' + o) : '.';
      }
      picture += '\n';
    }
    return picture;
  }

  scene_record* scene_ = nullptr;
};

TEST_F(RasterizerTest, CoversLeftEdgeAndTopRowButNotRightEdgeOrBottomRow) {
  // Flat top at y = 5 from x = 1 to 5, apex at (1, 1): the row through the top vertices is
  // drawn, the row through the bottom vertex is not; x = 1 is in, the right edge is out.
  rasterize_triangle(view_triangle(1, {1, 5, 0}, {5, 5, 0}, {1, 1, 0}));
  EXPECT_EQ(coverage(),
            ".1111...\n"
            ".111....\n"
            ".11.....\n"
            ".1......\n"
            "........\n"
            "........\n");
  const view_pixel_record& p = pixel(scene_, 1, 0);
  EXPECT_EQ(p.normal_x, 0);
  EXPECT_EQ(p.normal_y, 0);
  EXPECT_EQ(p.depth, 0);
  EXPECT_EQ(p.mark, 0);
}

TEST_F(RasterizerTest, ScanLimitsKeepTheLastRowAndOuterColumns) {
  rasterize_triangle(view_triangle(2, {-20, -20, 0}, {40, -20, 0}, {-20, 40, 0}));
  EXPECT_EQ(coverage(),
            "22222222\n"
            "22222222\n"
            "22222222\n"
            "22222222\n"
            "22222222\n"
            "........\n");  // y = 0 is never above scan_bottom
  EXPECT_EQ(pixel(scene_, 0, 5).depth, empty_depth);
}

TEST_F(RasterizerTest, DegenerateTrianglesDrawNothing) {
  rasterize_triangle(view_triangle(1, {1, 3, 0}, {4, 3, 0}, {6, 3, 1}));  // one height
  rasterize_triangle(view_triangle(1, {1, 1, 0}, {3, 3, 0}, {5, 5, 1}));  // one line
  EXPECT_EQ(coverage().find('1'), std::string::npos);
}

TEST_F(RasterizerTest, NearerSurfaceWinsInEitherOrder) {
  // project_point's depth grows toward the viewer: z = 2 lies in front of z = -2.
  const triangle_record near = view_triangle(1, {-20, -20, 2}, {40, -20, 2}, {-20, 40, 2});
  const triangle_record far = view_triangle(2, {-20, -20, -2}, {40, -20, -2}, {-20, 40, -2});
  rasterize_triangle(near);
  rasterize_triangle(far);
  EXPECT_EQ(pixel(scene_, 3, 2).object, 1);
  EXPECT_FLOAT_EQ(pixel(scene_, 3, 2).depth, -2);  // stored as distance along the view: smaller nearer

  clear_view_pixels(scene_);
  rasterize_triangle(far);
  rasterize_triangle(near);
  EXPECT_EQ(pixel(scene_, 3, 2).object, 1);

  // A slanted face: the depth follows the plane across the row.
  clear_view_pixels(scene_);
  rasterize_triangle(view_triangle(3, {-20, -20, 0}, {40, -20, 6}, {-20, 40, 0}));  // z = (x + 20) / 10
  for (int c : {0, 4, 7}) EXPECT_NEAR(pixel(scene_, c, 1).depth, -(c + 20) / 10.0f, 1e-4) << c;
}

TEST_F(RasterizerTest, EqualDepthKeepsTheFirstTriangle) {
  rasterize_triangle(view_triangle(1, {-20, -20, 1}, {40, -20, 1}, {-20, 40, 1}));
  rasterize_triangle(view_triangle(2, {-20, -20, 1}, {40, -20, 1}, {-20, 40, 1}));
  EXPECT_EQ(pixel(scene_, 2, 2).object, 1);
}

TEST_F(RasterizerTest, NormalsAreInterpolatedNormalisedAndTruncated) {
  triangle_record t = view_triangle(1, {-20, -20, 0}, {40, -20, 0}, {-20, 40, 0});
  t.vertex_normal[0] = {-1, 0, 1};
  t.vertex_normal[1] = {1, 0, 1};
  t.vertex_normal[2] = {-1, 0, 1};
  rasterize_triangle(t);
  // Row 0 lies at y = 5: the left side has x = -1, the right side (x = 15) x = 1 - 50 / 60;
  // column 0 is 20 / 35 of the way across.
  const double nx = -1 + (20.0 / 35) * (2 - 50.0 / 60);
  EXPECT_EQ(pixel(scene_, 0, 0).normal_x, int16_t(nx / std::sqrt(nx * nx + 1) * 4096));
  EXPECT_EQ(pixel(scene_, 0, 0).normal_y, 0);
}

class MeshTest : public RasterizerTest {
 protected:
  void SetUp() override {
    RasterizerTest::SetUp();
    texture_slot& slot = scene_->texture_slots[3];
    slot.projection = projection_mesh_uv;
    slot.image = texture_.image();
    texture_on_channel(scene_->objects[1], 0, 3, 2);
  }

  triangle_record uv_triangle(float u, float v) {
    triangle_record t = view_triangle(1, {-1, 3.5f, 0}, {3, 3.5f, 0}, {-1, -10, 0});
    for (auto& uv : t.uv) {
      uv[0] = u;
      uv[1] = v;
    }
    return t;
  }

  array_texture texture_{10, 20};
};

TEST_F(MeshTest, MeshTexelsAreFractionsTimesTheImageSize) {
  rasterize_triangle(uv_triangle(0.5f, 0.25f));
  EXPECT_EQ(pixel(scene_, 0, 2).uv[2][0], 32768 * 10);
  EXPECT_EQ(pixel(scene_, 0, 2).uv[2][1], 16384 * 20);
  EXPECT_EQ(pixel(scene_, 0, 2).uv[0][0], 0);  // other UV sets untouched

  clear_view_pixels(scene_);
  rasterize_triangle(uv_triangle(1.0f, 1.0f));  // one texel past the last
  EXPECT_EQ(pixel(scene_, 0, 2).uv[2][0], 10 * 65536);
  EXPECT_EQ(pixel(scene_, 0, 2).uv[2][1], 20 * 65536);
}

TEST_F(MeshTest, BandsHoldTheWrappedExtentPerRowAndColumn) {
  texture_.source.wrap_on = 1;
  texture_.source.wrap_kind = wrap_tile;
  rasterize_triangle(uv_triangle(1.25f, 0.5f));  // u wraps to a quarter of the width
  current_map_channel = 0;
  mark_visible_texture_bands(3);
  EXPECT_EQ(scene_->band_slot, 3);
  const texture_band& row = scene_->row_bands[2];
  EXPECT_EQ(row.min_u, 16384 * 10);
  EXPECT_EQ(row.max_u, 16384 * 10);
  EXPECT_EQ(row.min_v, 32768 * 20);
  EXPECT_EQ(scene_->row_bands[0].min_u, INT32_MIN);  // rows 0 and 1 lie above the triangle
  EXPECT_EQ(scene_->column_bands[7].min_u, INT32_MIN);
  EXPECT_EQ(scene_->column_bands[0].max_v, 32768 * 20);

  // Marking the same slot again does nothing until the tables are made stale.
  pixel(scene_, 0, 2).uv[2][0] = 0;
  mark_visible_texture_bands(3);
  EXPECT_EQ(scene_->row_bands[2].min_u, 16384 * 10);
  scene_->band_slot = -1;
  mark_visible_texture_bands(3);
  EXPECT_EQ(scene_->row_bands[2].min_u, 0);
  EXPECT_EQ(scene_->row_bands[2].max_u, 16384 * 10);
}

}  // namespace
