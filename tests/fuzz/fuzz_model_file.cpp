// The model file reader: the header in its three forms, the tables, and the geometry block.
#include <cstdint>

#include "scene3d/model_file/read_model_file.h"
#include "scene3d/render/shading_tables.h"
#include "scene3d/scene.h"
#include "scene3d/scene_hooks.h"
#include "scene3d/scene_record.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"

namespace {

// Frees every scene the reader made: the model windows' part of this is not there headless.
void free_scenes() {
  while (!ring_is_empty(&scene_list)) dispose_scene_record(reinterpret_cast<scene_record*>(scene_list.next));
}

// The shading's bump factor table, which every scene shares and which stays for the next.
Size bump_table_bytes() {
  const bump_factors* table = bump_factor_table();
  return table != nullptr ? GetPtrSize(reinterpret_cast<Ptr>(const_cast<bump_factors*>(table))) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  scene_hooks = {};
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_put_file("fuzz.vdu", data, size);
  fuzz_run run;
  file_spec_record spec{};
  fuzz_pname("fuzz.vdu", spec.name);
  const Size bump_table_before = bump_table_bytes();
  read_model_file(spec);
  free_scenes();
  run.allow(bump_table_bytes() - bump_table_before);
  return 0;
}
