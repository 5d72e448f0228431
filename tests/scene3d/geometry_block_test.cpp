#include "scene3d/geometry_block.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "scene_fixture.h"

namespace {

// Adds a quad (corners in order around it) as two triangles with one flat normal; the diagonal
// edge is not drawn.
void add_quad(vec3 a, vec3 b, vec3 c, vec3 d, vec3 normal, uint8_t object = 1) {
  triangle_record t{};
  t.object = object;
  t.vertex_normal[0] = t.vertex_normal[1] = t.vertex_normal[2] = normal;
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  t.position[0] = a, t.position[1] = b, t.position[2] = c;
  std::memcpy(t.uv[0], uv[0], 8), std::memcpy(t.uv[1], uv[1], 8), std::memcpy(t.uv[2], uv[2], 8);
  t.edge_bits = 1 | 2;
  ASSERT_EQ(add_triangle(t), 0);
  t.position[0] = a, t.position[1] = c, t.position[2] = d;
  std::memcpy(t.uv[1], uv[2], 8), std::memcpy(t.uv[2], uv[3], 8);
  t.edge_bits = 2 | 4;
  ASSERT_EQ(add_triangle(t), 0);
}

void add_cube() {
  const vec3 v[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  add_quad(v[0], v[3], v[2], v[1], {0, 0, -1});
  add_quad(v[4], v[5], v[6], v[7], {0, 0, 1});
  add_quad(v[0], v[1], v[5], v[4], {0, -1, 0});
  add_quad(v[3], v[7], v[6], v[2], {0, 1, 0});
  add_quad(v[0], v[4], v[7], v[3], {-1, 0, 0});
  add_quad(v[1], v[2], v[6], v[5], {1, 0, 0});
}

TEST_F(SceneTest, CubePacksToEightPositionsAndSixNormals) {
  scene_record* scene = make_scene();
  add_cube();
  Handle block = pack_scene_model(scene);
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(geometry_block_is_sound(block));
  const geometry_counts n = geometry_block_counts(block);
  EXPECT_EQ(n.faces, 12u);
  EXPECT_EQ(n.positions, 8u);
  EXPECT_EQ(n.normals, 6u);
  EXPECT_EQ(n.uvs, 4u);
  EXPECT_EQ(GetHandleSize(block), 16 + 40 * 12 + 12 * 8 + 12 * 6 + 8 * 4);

  // The scene walks the block as it walked its records.
  std::vector<triangle_record> before(12);
  rewind_triangles();
  for (auto& t : before) next_triangle(t);
  scene->geometry_block = block;
  rewind_triangles();
  for (const auto& expected : before) {
    triangle_record t;
    next_triangle(t);
    EXPECT_EQ(0, std::memcmp(&t, &expected, sizeof t));
  }

  // Indices number the values in ascending order: position 0 is (0,0,0), 7 is (1,1,1).
  triangle_record first;
  rewind_triangles();
  next_triangle(first);
  EXPECT_EQ(first.position[0].x, 0);
  const auto* words = reinterpret_cast<const uint32_t*>(*block + 16);
  EXPECT_EQ(words[1], 0u);
  EXPECT_EQ(words[0], (3u << 29) | 1u);
}

TEST_F(SceneTest, PackingMergesOnlyExactlyEqualValues) {
  scene_record* scene = make_scene();
  triangle_record t{};
  t.object = 1;
  t.position[0] = {0.0f, 1, 2};
  t.position[1] = {-0.0f, 1, 2};                         // the same value
  t.position[2] = {std::nextafter(0.0f, 1.0f), 1, 2};   // not the same
  ASSERT_EQ(add_triangle(t), 0);
  Handle block = pack_scene_model(scene);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(geometry_block_counts(block).positions, 2u);
  EXPECT_EQ(geometry_block_counts(block).normals, 1u);
  DisposeHandle(block);

  // No memory for the block: none, and no work handle left behind.
  const Size in_use = heap_bytes_in_use();
  heap_budget_set(in_use + 3 * 16 + 3 * 16 + 3 * 12 + 50);  // the work arrays, not the block
  EXPECT_EQ(pack_scene_model(scene), nullptr);
  EXPECT_EQ(heap_bytes_in_use(), in_use);

  release_triangle_store(scene);
  scene->triangles.count = 0;
  EXPECT_EQ(pack_scene_model(scene), nullptr);
}

TEST_F(SceneTest, FacesWithoutEdgeBitsReadAsAllDrawn) {
  scene_record* scene = make_scene();
  triangle_record t{};
  t.position[1].x = 1;
  t.edge_bits = 0;
  ASSERT_EQ(add_triangle(t), 0);
  t.edge_bits = 5;
  ASSERT_EQ(add_triangle(t), 0);
  scene->geometry_block = pack_scene_model(scene);
  ASSERT_NE(scene->geometry_block, nullptr);
  rewind_triangles();
  next_triangle(t);
  EXPECT_EQ(t.edge_bits, 7);
  next_triangle(t);
  EXPECT_EQ(t.edge_bits, 5);
}

TEST_F(SceneTest, UnsoundBlocksAreRecognised) {
  scene_record* scene = make_scene();
  add_cube();
  Handle block = pack_scene_model(scene);
  ASSERT_NE(block, nullptr);
  auto* words = reinterpret_cast<uint32_t*>(*block);
  words[4 + 3] = 8;  // a position index past the 8 positions
  EXPECT_FALSE(geometry_block_is_sound(block));
  words[4 + 3] = 7;
  EXPECT_TRUE(geometry_block_is_sound(block));
  words[0] = 13;  // more faces than the block holds
  EXPECT_FALSE(geometry_block_is_sound(block));
  DisposeHandle(block);
}

const model_edge_record* find_edge(const scene_record* scene, uint32_t a, uint32_t b, int which = 0) {
  const auto* edges = reinterpret_cast<const model_edge_record*>(*scene->edge_list);
  for (int32_t i = 0; i < scene->edge_count; ++i)
    if (edges[i].lower_position == a && edges[i].higher_position == b && which-- == 0) return &edges[i];
  return nullptr;
}

TEST_F(SceneTest, ModelEdges) {
  scene_record* scene = make_scene();
  // Two quads side by side share the edge x = 1; the second has other texture coordinates along it.
  add_quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1});
  triangle_record t{};
  t.object = 1;
  t.position[0] = {1, 0, 0}, t.position[1] = {2, 0, 0}, t.position[2] = {1, 1, 0};
  t.uv[0][0] = 0.5f;
  t.edge_bits = 0;  // all three drawn
  ASSERT_EQ(add_triangle(t), 0);
  scene->geometry_block = pack_scene_model(scene);
  ASSERT_NE(scene->geometry_block, nullptr);
  build_model_edges(scene);
  ASSERT_NE(scene->edge_list, nullptr);
  // positions in ascending order: (0,0,0)=0, (0,1,0)=1, (1,0,0)=2, (1,1,0)=3, (2,0,0)=4
  EXPECT_EQ(scene->edge_count, 8);  // 5 quad edges + 2 new edges + the seam twin of 2-3

  const model_edge_record* diagonal = find_edge(scene, 0, 3);
  ASSERT_NE(diagonal, nullptr);
  EXPECT_EQ(diagonal->drawn, 0);  // neither triangle of the quad draws it
  const model_edge_record* bottom = find_edge(scene, 0, 2);
  ASSERT_NE(bottom, nullptr);
  EXPECT_EQ(bottom->drawn, 1);
  EXPECT_EQ(bottom->seam, 0);

  // The shared edge: one record per texture coordinates, the second a seam; the first is drawn.
  const model_edge_record* shared = find_edge(scene, 2, 3);
  const model_edge_record* twin = find_edge(scene, 2, 3, 1);
  ASSERT_NE(shared, nullptr);
  ASSERT_NE(twin, nullptr);
  EXPECT_EQ(shared->seam, 0);
  EXPECT_EQ(twin->seam, 1);
  EXPECT_EQ(shared->drawn, 1);
}

TEST_F(SceneTest, EdgeSharedByTwoFacesIsDrawnWhenEitherDrawsIt) {
  scene_record* scene = make_scene();
  triangle_record t{};
  t.position[0] = {0, 0, 0}, t.position[1] = {1, 0, 0}, t.position[2] = {0, 1, 0};
  t.edge_bits = 1;  // draws 0-1 only
  ASSERT_EQ(add_triangle(t), 0);
  t.position[2] = {0, -1, 0};
  t.edge_bits = 2;  // shares 0-1 without drawing it
  ASSERT_EQ(add_triangle(t), 0);
  scene->geometry_block = pack_scene_model(scene);
  build_model_edges(scene);
  EXPECT_EQ(scene->edge_count, 5);
  // (0,-1,0)=0, (0,0,0)=1, (0,1,0)=2, (1,0,0)=3
  const model_edge_record* shared = find_edge(scene, 1, 3);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->drawn, 1);
}

TEST_F(SceneTest, SplitSharedMaterialsGivesEachObjectItsOwn) {
  scene_record* scene = make_scene();
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  int16_t index;
  add_scene_material(&index, 0.3f, 0.3f, grey);  // material 1
  // Every object entry, the unused ones too, names material 0 except entry 5.
  scene->objects[5].material = 1;
  split_shared_materials(scene);
  EXPECT_EQ(scene->objects[0].material, 0);  // the first keeps it
  EXPECT_EQ(scene->objects[1].material, 2);  // the next get copies in the lowest free records
  EXPECT_EQ(scene->objects[2].material, 3);
  EXPECT_EQ(scene->objects[5].material, 1);
  EXPECT_EQ(scene->materials[2].color, scene->materials[0].color);
  EXPECT_EQ(scene->material_count, 2);  // not changed by the split
  // 240 records serve the 240 entries: the last entry gets the last record.
  EXPECT_EQ(scene->objects[6].material, 6);
  EXPECT_EQ(scene->objects[239].material, 239);
}

}  // namespace
