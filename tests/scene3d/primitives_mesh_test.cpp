/*
 * Tests the mesh generators and their helpers. The rounding and normal-tilt helpers are checked on
 * their own. Each shape is then built into a fresh viewed scene and read back through
 * scene_triangles, checking triangle counts, winding, vertex normals, (u,v) ranges, edge bits, the
 * side seam, the poles and how crossed segment limits resolve. PrimitivesTest starts every case at
 * tessellation 0.01 with 6..300 segments and object 1. Tests that need other limits call
 * set_tessellation before make_viewed_scene. The last test shows a generator stopping at the first
 * triangle the store refuses.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "primitives_fixture.h"

namespace {

// Ties go up, not away from zero: 2.5 gives 3 but -2.5 gives -2, and -0.5 gives 0. Values past the
// int16 range, infinity included, clamp to 32767 or -32768, and NaN gives 0.
TEST(RoundHalfUp, HalvesGoUpAndLargeValuesSaturate) {
  const struct {
    float x;
    int16_t expected;
  } cases[] = {{15.627f, 16}, {17.034f, 17}, {24.457f, 24}, {2.5f, 3},   {-2.5f, -2},
               {-2.6f, -3},   {0.49f, 0},    {-0.5f, 0},    {1e9f, 32767}, {-1e9f, -32768},
               {std::numeric_limits<float>::infinity(), 32767}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(round_half_up(c.x), c.expected) << c.x;
}

// The corner case expects (1, 0.3, -0.3) made unit, which is the normal minus 0.3 times each given
// vector. Its length is sqrt(1.18) = 1.0863, so 1/1.0863 = 0.9206 and 0.3/1.0863 = 0.2762.
TEST(NormalBlends, TiltAsDocumented) {
  vec3 corner{1, 0, 0};
  soften_corner_normal(corner, {0, -1, 0}, {0, 0, 1}, 0.3f);
  EXPECT_NEAR(corner.x, 0.9206f, 1e-4);
  EXPECT_NEAR(corner.y, 0.2762f, 1e-4);
  EXPECT_NEAR(corner.z, -0.2762f, 1e-4);

  vec3 rim{1, 0, 0};
  tilt_rim_normal(rim, {0, 0, 1}, 0.3f);  // (1, 0, 0.15) made unit
  EXPECT_NEAR(rim.x, 1 / std::sqrt(1.0225f), 1e-6);
  EXPECT_NEAR(rim.z, 0.15f / std::sqrt(1.0225f), 1e-6);

  vec3 cap{0, 0, -1};
  tilt_cap_normal(cap, {0, -1, 0}, -0.5f);  // a negative blend tilts inward: (0, -0.5, -1)
  EXPECT_NEAR(cap.y, -0.5f / std::sqrt(1.25f), 1e-6);
  EXPECT_NEAR(cap.z, -1 / std::sqrt(1.25f), 1e-6);
}

// Every shape is closed and wound counter-clockwise from outside, with unit vertex normals on the
// outer side of their faces and (u,v) within the texture.
TEST_F(PrimitivesTest, EveryShapeWindsOutwardWithUnitNormalsAndUVsInTheTexture) {
  // Counts in terms of the segment number N. A sphere has 2N(N/2 - 1) triangles; a cylinder or
  // frustum has 2N side triangles and two fans of N - 2; a cone has N side triangles and one fan
  // of N - 2. At chord 0.01, N comes out as 54 for diameter 3, 63 for the frustum's larger
  // diameter 4, and 70 for diameter 5.
  const struct {
    const char* name;
    std::function<int16_t()> build;
    vec3 centre;
    int32_t triangles;
  } shapes[] = {
      {"box", [] { return build_box_mesh(3, 5, 4, 0.3); }, {2.5f, 1.5f, 2}, 12},
      {"sphere", [] { return build_sphere_mesh(5, 0.3); }, {0, 0, 0}, 2 * 70 * 34},
      {"cylinder", [] { return build_cylinder_mesh(6, 3, 0.3); }, {0, 0, 3}, 2 * 54 + 2 * 52},
      {"cone", [] { return build_cone_mesh(6, 3, 0.3); }, {0, 0, 3}, 54 + 52},
      {"frustum", [] { return build_frustum_mesh(4, 3, 6, -0.3); }, {0, 0, 3}, 2 * 63 + 2 * 61},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.name);
    make_viewed_scene();
    ASSERT_EQ(shape.build(), noErr);
    const std::vector<triangle_record> triangles = scene_triangles();
    EXPECT_EQ(int32_t(triangles.size()), shape.triangles);
    for (const triangle_record& t : triangles) {
      ASSERT_EQ(t.object, 1);
      vec3 face = face_normal_of(t);
      ASSERT_GT(vec3_normalize(face), 0);
      const vec3 centroid = (1.0f / 3) * (t.position[0] + t.position[1] + t.position[2]);
      // Each shape is convex about its listed centre, so an outward face points away from it. A
      // clockwise triangle makes this dot product negative.
      ASSERT_GT(vec3_dot(face, centroid - shape.centre), 0);
      for (int k = 0; k < 3; ++k) {
        ASSERT_NEAR(vec3_length(t.vertex_normal[k]), 1, 1e-5);
        // Vertex normals are unit, so a dot above 0.5 keeps each blended normal within 60 degrees
        // of its face.
        ASSERT_GT(vec3_dot(t.vertex_normal[k], face), 0.5f);
        // The 1.000001 bound lets through seam corners whose u is 1 up to float rounding.
        ASSERT_GE(t.uv[k][0], 0);
        ASSERT_LE(t.uv[k][0], 1.000001f);
        ASSERT_GE(t.uv[k][1], 0);
        ASSERT_LE(t.uv[k][1], 1.000001f);
      }
    }
  }
}

// The expected bits read as 1 for edge 0–1, 2 for edge 1–2 and 4 for edge 2–0. So 3 and 6 leave
// out the shared A–C diagonal of each quad.
TEST_F(PrimitivesTest, BoxQuadsHideTheirDiagonalAndTiltCornerNormals) {
  make_viewed_scene();
  ASSERT_EQ(build_box_mesh(3, 5, 4, 0.3), noErr);
  const std::vector<triangle_record> box = scene_triangles();
  ASSERT_EQ(box.size(), 12u);
  // The +x face first: (A, B, C) then (A, C, D), A = (5, 3, 0), B = (5, 3, 4), C = (5, 0, 4).
  const triangle_record& abc = box[0];
  EXPECT_EQ(abc.edge_bits, 3);
  EXPECT_EQ(box[1].edge_bits, 6);
  EXPECT_EQ(abc.position[0].x, 5);
  EXPECT_EQ(abc.position[0].y, 3);
  EXPECT_EQ(abc.position[1].z, 4);
  EXPECT_EQ(abc.position[2].y, 0);
  EXPECT_EQ(box[1].position[2].z, 0);  // D = (5, 0, 0)
  // A's neighbours across y and z are the +y and -z faces.
  EXPECT_NEAR(abc.vertex_normal[0].x, 0.9206f, 1e-4);
  EXPECT_NEAR(abc.vertex_normal[0].y, 0.2762f, 1e-4);
  EXPECT_NEAR(abc.vertex_normal[0].z, -0.2762f, 1e-4);
  // C = (5, 0, 4) tilts toward -y and +z.
  EXPECT_NEAR(abc.vertex_normal[2].y, -0.2762f, 1e-4);
  EXPECT_NEAR(abc.vertex_normal[2].z, 0.2762f, 1e-4);

  make_viewed_scene();
  // With a zero blend each vertex normal must equal the unit face normal exactly, not just within
  // a tolerance.
  ASSERT_EQ(build_box_mesh(3, 5, 4, 0), noErr);
  for (const triangle_record& t : scene_triangles()) {
    vec3 face = face_normal_of(t);
    vec3_normalize(face);
    for (const vec3& n : t.vertex_normal) {
      EXPECT_EQ(n.x, face.x);
      EXPECT_EQ(n.y, face.y);
      EXPECT_EQ(n.z, face.z);
    }
  }
}

// Minimum and maximum of 8 force N = 8. That gives 16 side triangles at indices 0..15, then a
// 6-triangle top fan at 16 and a 6-triangle bottom fan at 22. In v, 12 = 3 + 6 + 3 (diameter,
// height, diameter), so the top rim sits at 3/12 and the bottom rim at 9/12.
TEST_F(PrimitivesTest, CylinderSideCapsAndSeam) {
  set_tessellation(0.01f, 8, 8);
  make_viewed_scene();
  ASSERT_EQ(build_cylinder_mesh(6, 3, 0.3), noErr);
  const std::vector<triangle_record> c = scene_triangles();
  ASSERT_EQ(c.size(), 2u * 8 + 2 * 6);
  const float vc = 3.0f / 12, vb = 9.0f / 12;

  // Side quad 0: bottom(0), bottom(d), top(d); rim normals tilted by half the blend.
  const triangle_record& side = c[0];
  EXPECT_EQ(side.position[0].x, 1.5f);
  EXPECT_EQ(side.position[0].z, 0);
  // Side normals tilt by half the blend toward the cap they meet: down at the bottom rim, up at
  // the top.
  EXPECT_NEAR(side.vertex_normal[0].z, -0.15f / std::sqrt(1.0225f), 1e-6);
  EXPECT_NEAR(side.vertex_normal[2].z, 0.15f / std::sqrt(1.0225f), 1e-6);
  EXPECT_NEAR(side.uv[0][1], vb, 1e-6);
  EXPECT_NEAR(side.uv[2][1], vc, 1e-6);

  // The seam: the last quad ends exactly where the first begins, at u about 1 instead of 0.
  const triangle_record& last = c[2 * 8 - 2];
  // Index 14 is the first triangle of quad 7. Its corner 1 must equal quad 0's corner 0 bit for
  // bit, but carry u near 1, so the last quad's texture runs to the right edge instead of jumping
  // back to 0.
  EXPECT_EQ(last.position[1].x, side.position[0].x);
  EXPECT_EQ(last.position[1].y, side.position[0].y);
  EXPECT_EQ(side.uv[0][0], 0);
  EXPECT_NEAR(last.uv[1][0], 1, 1e-6);

  // Top fan from (r, 0, H): rim edges only on its first and last triangles; tilted outward.
  const uint8_t top_edges[] = {3, 2, 2, 2, 2, 6}, bottom_edges[] = {6, 2, 2, 2, 2, 3};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(c[16 + i].edge_bits, top_edges[i]);
    EXPECT_EQ(c[22 + i].edge_bits, bottom_edges[i]);
  }
  const triangle_record& top = c[16];
  EXPECT_EQ(top.position[0].x, 1.5f);
  EXPECT_EQ(top.position[0].z, 6);
  // The cap corner is tilted outward by the full blend, (0.3, 0, 1) made unit, against the side's
  // half blend of 0.15.
  EXPECT_NEAR(top.vertex_normal[0].x, 0.3f / std::sqrt(1.09f), 1e-6);
  EXPECT_NEAR(top.vertex_normal[0].z, 1 / std::sqrt(1.09f), 1e-6);
  EXPECT_EQ(top.uv[0][0], 0.5f);
  EXPECT_EQ(top.uv[0][1], 0);
  EXPECT_EQ(c[22].uv[0][1], 1);  // the bottom fan's first corner
}

TEST_F(PrimitivesTest, ConeApexesTakeTheMiddleAngle) {
  set_tessellation(0.01f, 6, 6);
  make_viewed_scene();
  // The side triangle has all three edge bits set. Its base-corner normal (0.8, 0, 0.6) carries no
  // blend tilt. Its apex normal uses the angle halfway across the segment, 2π/12 for N = 6, and
  // the apex's u is that angle over 2π.
  ASSERT_EQ(build_cone_mesh(4, 6, 0.3), noErr);  // r 3, H 4: slant 5
  const std::vector<triangle_record> cone = scene_triangles();
  ASSERT_EQ(cone.size(), 6u + 4);
  const triangle_record& t = cone[0];
  EXPECT_EQ(t.edge_bits, 7);
  EXPECT_EQ(t.position[2].z, 4);
  const float middle = 6.2831855f / 12;
  EXPECT_NEAR(t.vertex_normal[0].x, 0.8f, 1e-6);  // s(0) = (H/L, 0, r/L)
  EXPECT_NEAR(t.vertex_normal[0].z, 0.6f, 1e-6);
  EXPECT_NEAR(t.vertex_normal[2].x, 0.8f * std::cos(middle), 1e-6);
  EXPECT_NEAR(t.vertex_normal[2].y, 0.8f * std::sin(middle), 1e-6);
  EXPECT_NEAR(t.uv[2][0], middle / 6.2831855f, 1e-6);
  EXPECT_EQ(t.uv[2][1], 0);
  EXPECT_NEAR(t.uv[0][1], 4.0f / 10, 1e-6);
}

TEST_F(PrimitivesTest, SphereHasExactPolesAndEvenSegments) {
  // An odd 7 becomes 8, giving 2 * 8 * (8/2 - 1) = 48 triangles. The poles come first and last at
  // z = ±2.5, with v = 0 at the north pole and v = 1 at the south.
  set_tessellation(0.01f, 7, 7);  // 7 is made even
  make_viewed_scene();
  ASSERT_EQ(build_sphere_mesh(5, 0.3), noErr);
  const std::vector<triangle_record> sphere = scene_triangles();
  ASSERT_EQ(sphere.size(), 2u * 8 * 3);
  const triangle_record& north = sphere.front();
  EXPECT_EQ(north.position[0].z, 2.5f);
  EXPECT_EQ(north.uv[0][1], 0);
  const triangle_record& south = sphere.back();
  EXPECT_EQ(south.position[1].z, -2.5f);
  EXPECT_EQ(south.vertex_normal[1].z, -1);
  EXPECT_NEAR(south.uv[1][1], 1, 1e-6);
  // Each position is 2.5 times its vertex normal, so sphere normals stay radial despite the 0.3
  // blend.
  for (const triangle_record& t : sphere)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(t.position[k].x, 2.5f * t.vertex_normal[k].x, 1e-6);
      EXPECT_NEAR(t.position[k].z, 2.5f * t.vertex_normal[k].z, 1e-6);
    }
}

TEST_F(PrimitivesTest, SegmentLimitsWhenTheyCross) {
  // The 2 * 10 + 2 * 8 count means N = 10 when the minimum exceeds the maximum.
  set_tessellation(0.01f, 10, 4);  // the minimum wins
  make_viewed_scene();
  ASSERT_EQ(build_cylinder_mesh(6, 3, 0.3), noErr);
  EXPECT_EQ(current_scene()->triangles.count, 2 * 10 + 2 * 8);
}

TEST_F(PrimitivesTest, GeneratorStopsAtTheFirstStoreFailureAndDrawsOnlyWhatWasStored) {
  // The counter is static so the capture-less lambda can reach it, and it is reset because statics
  // outlive each run.
  static int drawn = 0;
  drawn = 0;
  scene_hooks.rasterize_triangle = [](const triangle_record&) { ++drawn; };
  make_scene();
  // Memory is granted only up to 1000 triangles' worth. The build returns memFullErr with exactly
  // 1000 stored, each of them drawn once. A further add_mesh_quad is then refused as well.
  scene_hooks.ensure_memory = [](Size bytes) { return bytes <= Size(1000 * sizeof(triangle_record)); };
  set_camera({-4, -8, 3}, {0, 0, 0}, {0, 0, 1});  // the whole sphere in the middle of the view
  EXPECT_EQ(build_sphere_mesh(20, 0), memFullErr);
  EXPECT_EQ(current_scene()->triangles.count, 1000);
  EXPECT_EQ(drawn, 1000);
  EXPECT_EQ(add_mesh_quad({}, {}, {}, {}), memFullErr);
}

}  // namespace
