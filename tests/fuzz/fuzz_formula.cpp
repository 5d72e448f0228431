// Stored formulas: the bytes of a 'QJCM' resource read as the recall dialog reads them, compiled,
// and run over a small image with an image below it, as a floater's formula would be.
#include <cstdint>
#include <vector>

#include "effects/formula/formula_compiler.h"
#include "effects/formula/formula_evaluator.h"
#include "effects/formula/formula_storage.h"
#include "fileformats/resource_byte_order.h"
#include "imagestore/image/image_record.h"
#include "imagestore/tiles/tile_pool.h"
#include "imagestore/tiles/tile_store.h"
#include "shell/messages.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  alerts_quiet = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run run;
  std::vector<uint8_t> bytes(data, data + size);
  flip_resource(1, swap_type_index(stored_formula_type), long(bytes.size()), bytes.data());
  ring_node formula;
  ring_init(&formula);
  append_stored_formula(bytes.data(), Size(bytes.size()), &formula);
  const formula_instruction* program = nullptr;
  int16_t count = 0;
  if (formula_compile(&formula, &program, &count) && count > 0) {
    init_tile_pool();
    image_record* target = new_image(5, 9, nullptr);
    image_record* below = new_image(8, 8, nullptr);
    if (target != nullptr && below != nullptr) {
      const formula_area under = {below, {2, 3, 7, 12}};  // partly beyond the image below
      run_formula({target, {0, 0, 5, 9}}, &under, program, count);
      run_formula({target, {1, 1, 4, 9}}, nullptr, program, count);
    }
    if (below != nullptr) dispose_image_record(below);
    if (target != nullptr) dispose_image_record(target);
    discard_tile_pool();
  }
  dispose_formula_words(&formula);
  return 0;
}
