// A 4000 x 4000 RGB scan transferred through the source manager from the fake scanner library
// into a new document, in the blocks the source prefers, chunky (one RGB frame) and planar
// (red, green and blue frames); beside memcpy of the same bytes.
//
// The bench has no windows: the fake reports a cancel once every byte is read, so the
// transfer disposes of the document where the program would show it.
#include <benchmark/benchmark.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "fileformats/scanning/acquire_transfer.h"
#include "fileformats/scanning/twain_session.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/tiles/tile_store.h"
#include "tests/scanning/fake_scanner.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"

namespace {

constexpr int32_t scan_side = 4000;
constexpr size_t scan_bytes = size_t(scan_side) * scan_side * 3;

// The tile pool, once for the program, large enough for the document.
void start_scan_tiles() {
  static bool started = false;
  if (started) return;
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  init_file_manager(folder.string(), folder.string());
  discard_tile_pool();
  heap_budget_set(heap_bytes_in_use() + Size(1300) * tile_buffer_bytes + 16'000'000);
  init_tile_pool();
  started = true;
}

std::vector<fake_scanner::frame> chunky_frames() { return {fake_scanner::colour_frame(scan_side, scan_side)}; }

std::vector<fake_scanner::frame> planar_frames() {
  std::vector<fake_scanner::frame> frames;
  for (SANE_Frame format : {SANE_FRAME_RED, SANE_FRAME_GREEN, SANE_FRAME_BLUE}) {
    fake_scanner::frame plane = fake_scanner::grey_frame(scan_side, scan_side);
    plane.format = format;
    frames.push_back(std::move(plane));
  }
  return frames;
}

// One acquire without its dialogs: the source manager and the source opened, the image
// transferred and everything closed again.
void acquire_frames(std::vector<fake_scanner::frame>& frames) {
  fake_scanner::install();
  fake_scanner::scanner.frames = std::move(frames);
  fake_scanner::scanner.read_chunk = INT_MAX;
  fake_scanner::scanner.fault = SANE_STATUS_CANCELLED;
  fake_scanner::scanner.fault_after = scan_bytes;
  twain = {};
  if (twain_load() && twain_open_source()) twain_transfer_ready(nullptr);
  twain_shutdown();
  frames = std::move(fake_scanner::scanner.frames);
  fake_scanner::remove();
}

void run_transfer(benchmark::State& state, std::vector<fake_scanner::frame> frames) {
  start_scan_tiles();
  const int frame_count = int(frames.size());
  // The first acquire brings the tile pool's blocks into memory; it is not measured.
  acquire_frames(frames);
  for (auto _ : state) {
    acquire_frames(frames);
    if (fake_scanner::scanner.starts != frame_count) state.SkipWithError("the source did not send every frame");
  }
  state.SetBytesProcessed(state.iterations() * int64_t(scan_bytes));
}

void BM_chunky_transfer(benchmark::State& state) { run_transfer(state, chunky_frames()); }
void BM_planar_transfer(benchmark::State& state) { run_transfer(state, planar_frames()); }

void BM_transfer_reference(benchmark::State& state) {
  const std::vector<uint8_t> source = fake_scanner::colour_frame(scan_side, scan_side).bytes;
  std::vector<uint8_t> destination(scan_bytes);
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), scan_bytes);
    benchmark::DoNotOptimize(destination.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(scan_bytes));
}

}  // namespace

BENCHMARK(BM_chunky_transfer)->Name("Transfer4000/chunky")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_planar_transfer)->Name("Transfer4000/planar")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_transfer_reference)->Name("Transfer4000/reference")->Unit(benchmark::kMillisecond);
