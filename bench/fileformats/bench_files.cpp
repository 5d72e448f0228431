/*
 * Gives each file benchmark a folder of its own below the system's temporary folder, used by the
 * file manager for reading and writing, and a fresh tile pool under a larger heap budget, plus the
 * program's resources and image readers; the destructor closes the resource file, drops the pool
 * and removes the folder. The helpers build length-prefixed names, read a file into a document and
 * dispose of it, and register each case's read beside its reference.
 */
#include "bench/fileformats/bench_files.h"

#include <algorithm>
#include <fstream>

#include "fileformats/document_files.h"
#include "fileformats/file_type_table.h"
#include "fileformats/image_kinds.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/tiles/tile_pool.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

bench_files::bench_files(const char* name) {
  folder = std::filesystem::temp_directory_path() / (std::string("tarnwick-") + name + "-bench");
  std::filesystem::create_directories(folder);
  init_file_manager(folder.string(), folder.string());
  discard_tile_pool();
  // The budget is 1,400,000,000 bytes above what is in use now; the old pool is discarded first,
  // so the new pool is made under this budget.
  heap_budget_set(heap_bytes_in_use() + 1'400'000'000);
  init_tile_pool();
  set_resource_flip(resource_flip_callback, swap_type_table);
  register_program_file_types();
  install_image_readers();
  resources = open_resource_file_at(std::string(TARNWICK_BINARY_DIR) + "/TARNWICK.RSR", fsRdPerm);
}

bench_files::~bench_files() {
  CloseResFile(resources);
  discard_tile_pool();
  std::filesystem::remove_all(folder);
}

void bench_files::put(const std::string& file, const std::vector<uint8_t>& bytes) const {
  std::ofstream(folder / file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

image_name_info bench_file_spec(const char* name) {
  image_name_info spec{0, 0, {}};
  // A length byte, then the characters.
  spec.name[0] = uint8_t(std::string(name).size());
  std::copy(name, name + spec.name[0], spec.name + 1);
  return spec;
}

bool read_bench_file(const image_name_info& spec) {
  image_record* document = nullptr;
  int16_t kind = 0;
  if (!read_image_by_type(&spec, false, false, &document, &kind)) return false;
  dispose_image_record(document);
  return true;
}

void time_reading(benchmark::State& state, const char* name, int64_t bytes_per_read) {
  const image_name_info spec = bench_file_spec(name);
  for (auto _ : state) {
    if (!read_bench_file(spec)) {
      state.SkipWithError("the file was not read");
      // Stops at the first failure, so no later iteration runs.
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * bytes_per_read);
}

bool register_beside_reference(std::span<const bench_file_case> cases, const char* read_label, file_benchmark read,
                               file_benchmark reference) {
  for (const bench_file_case& c : cases) {
    benchmark::RegisterBenchmark((std::string(c.family) + "/" + read_label).c_str(), read, c.file)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string(c.family) + "/reference").c_str(), reference, c.file)
        ->Unit(benchmark::kMillisecond);
  }
  // Returns true so that a bool at namespace scope can call it during static initialisation,
  // before main runs the benchmarks.
  return true;
}
