// The object description an exporting module reads (slot 0 of the 3D suite) of one object of
// 100,000 triangles: its 300,000 corners sorted three times and indexed. The reference is the
// floor of that method: std::sort of the same 300,000 position corners by x, then y, then z.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "plugins/model_suite/model_suite.h"
#include "scene3d/scene.h"
#include "scene3d/triangle_store.h"
#include "toolbox/memory.h"

namespace {

constexpr int grid_side = 224;  // 2 x 223 x 224 triangles: just under 100,000
constexpr int triangle_goal = 100000;

struct corner {
  float x, y, z;
  int32_t number;
};

// A rippled sheet of shared corners, as a mesh exporter meets it.
struct description_setup {
  description_setup() {
    heap_budget_set(heap_bytes_in_use() + 512'000'000);
    const unsigned char name[] = {5, 'S', 'h', 'e', 'e', 't'};
    new_scene(10, 10, 64, 64, 1, 0, 0, name);
    current_scene()->object_count = 1;
    begin_triangle_store();
    auto point = [](int i, int j) {
      return vec3{float(i), float(j), float((i * 7 + j * 13) % 5) * 0.25f};
    };
    int made = 0;
    for (int i = 0; made < triangle_goal; i = (i + 1) % grid_side) {
      for (int j = 0; j + 1 < grid_side && made < triangle_goal; ++j) {
        for (int half = 0; half < 2 && made < triangle_goal; ++half, ++made) {
          triangle_record triangle{};
          triangle.object = 1;
          triangle.position[0] = point(i, j);
          triangle.position[1] = half ? point(i + 1, j + 1) : point(i + 1, j);
          triangle.position[2] = half ? point(i, j + 1) : point(i + 1, j + 1);
          for (int k = 0; k < 3; ++k) {
            triangle.vertex_normal[k] = {0, 0, 1};
            triangle.uv[k][0] = triangle.position[k].x / grid_side;
            triangle.uv[k][1] = triangle.position[k].y / grid_side;
            corners.push_back({triangle.position[k].x, triangle.position[k].y, triangle.position[k].z,
                               int32_t(corners.size())});
          }
          add_triangle(triangle);
        }
      }
    }
  }
  std::vector<corner> corners;
};

description_setup& setup() {
  static description_setup s;
  return s;
}

void BM_object_description(benchmark::State& state) {
  setup();
  for (auto _ : state) {
    ai_3d_object_description* description = nullptr;
    if (get_object_description(1, &description) != 0) state.SkipWithError("no description");
    dispose_object_description(description);
  }
  state.SetItemsProcessed(state.iterations() * triangle_goal);
}

void BM_sort_corners(benchmark::State& state) {
  const std::vector<corner>& corners = setup().corners;
  std::vector<corner> work;
  for (auto _ : state) {
    work = corners;
    std::sort(work.begin(), work.end(), [](const corner& a, const corner& b) {
      if (a.x != b.x) return a.x < b.x;
      if (a.y != b.y) return a.y < b.y;
      return a.z < b.z;
    });
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * triangle_goal);
}

}  // namespace

BENCHMARK(BM_object_description)->Name("object_description_100k/tarnwick")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sort_corners)->Name("object_description_100k/reference")->Unit(benchmark::kMillisecond);
