// What the file benchmarks share: a folder of their own as the file manager's, a tile pool with
// room for 4096 x 4096 documents, the program's resource file and image readers; reading a file
// as File > Open does; and each case's read registered beside its reference.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "imagestore/image/image_record.h"

struct bench_files {
  // The folder is made below the system's temporary folder as tarnwick-NAME-bench.
  explicit bench_files(const char* name);
  ~bench_files();
  std::string path(const std::string& file) const { return (folder / file).string(); }
  void put(const std::string& file, const std::vector<uint8_t>& bytes) const;
  std::filesystem::path folder;
  short resources = 0;
};

image_name_info bench_file_spec(const char* name);
// Reads the file into a new document and disposes of it: false when it was not read.
bool read_bench_file(const image_name_info& spec);
// Times reading the file, each read giving bytes_per_read to the rate.
void time_reading(benchmark::State& state, const char* name, int64_t bytes_per_read);

struct bench_file_case {
  const char* family;
  const char* file;
};
using file_benchmark = void (*)(benchmark::State& state, const char* file);
// Registers family/READ_LABEL and family/reference for every case, in milliseconds.
bool register_beside_reference(std::span<const bench_file_case> cases, const char* read_label, file_benchmark read,
                               file_benchmark reference);
