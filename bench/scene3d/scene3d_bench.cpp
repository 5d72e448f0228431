// Packing a large mesh into a geometry block beside copying its triangles with memcpy, and
// taking and freeing pool blocks beside malloc and free.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "scene3d/geometry_block.h"
#include "scene3d/scene.h"
#include "scene3d/slot_pool.h"
#include "scene3d/triangle_store.h"
#include "scene3d/view_buffers.h"
#include "toolbox/memory.h"

namespace {

// A grid of rows x columns quads (two triangles each) whose corners are shared.
void add_grid(int rows, int columns) {
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const vec3 a{float(c), float(r), 0}, b{float(c + 1), float(r), 0}, d{float(c), float(r + 1), 0},
          e{float(c + 1), float(r + 1), 0};
      triangle_record t{};
      t.object = 1;
      t.vertex_normal[0] = t.vertex_normal[1] = t.vertex_normal[2] = {0, 0, 1};
      t.position[0] = a, t.position[1] = b, t.position[2] = e;
      add_triangle(t);
      t.position[1] = e, t.position[2] = d;
      add_triangle(t);
    }
  }
}

void BM_PackSceneModel(benchmark::State& state) {
  const auto side = int(state.range(0));
  new_scene(10, 10, 16, 16, 0, 0, 0, reinterpret_cast<const unsigned char*>("\x04" "Grid"));
  scene_record* scene = current_scene();
  add_grid(side, side);
  for (auto _ : state) {
    Handle block = pack_scene_model(scene);
    benchmark::DoNotOptimize(block);
    DisposeHandle(block);
  }
  state.SetItemsProcessed(state.iterations() * 2 * side * side);
  dispose_scene_record(scene);
}

// The triangles' bytes copied once: what packing costs at the least.
void BM_CopyTriangles(benchmark::State& state) {
  const auto side = size_t(state.range(0));
  std::vector<triangle_record> from(2 * side * side), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(triangle_record));
    benchmark::DoNotOptimize(to.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(from.size()));
}

// Grids of 100 x 100 and 300 x 300 quads.
BENCHMARK(BM_CopyTriangles)->Name("pack_scene_model/reference")->Arg(100)->Arg(300);
BENCHMARK(BM_PackSceneModel)->Name("pack_scene_model/tarnwick")->Arg(100)->Arg(300);

void BM_PoolAllocFree(benchmark::State& state) {
  slot_pool* pool = pool_create(12, 10000);
  std::vector<void*> blocks(50000);
  for (auto _ : state) {
    for (void*& block : blocks) block = pool_alloc(pool);
    for (void* block : blocks) pool_free(pool, block);
  }
  state.SetItemsProcessed(state.iterations() * Size(blocks.size()));
  pool_dispose(pool);
}

void BM_MallocFree(benchmark::State& state) {
  std::vector<void*> blocks(50000);
  for (auto _ : state) {
    for (void*& block : blocks) block = std::malloc(12);
    for (void* block : blocks) std::free(block);
  }
  state.SetItemsProcessed(state.iterations() * Size(blocks.size()));
}

BENCHMARK(BM_MallocFree)->Name("pool_alloc_free/reference");
BENCHMARK(BM_PoolAllocFree)->Name("pool_alloc_free/tarnwick");

}  // namespace
