// The readers of a brush library's variants and packed brushes: the variant record, the packed
// brush's layout check and, for a block that passes it, its installation as the current brush.
#include <cstdint>
#include <cstring>

#include "brush/brush_settings.h"
#include "brush/dab_profiles.h"
#include "brush/dab_tables.h"
#include "brush/packed_brushes.h"
#include "brush/variant_records.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  init_brush_settings();
  build_profile_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run run;
  variant_record variant;
  read_variant_record(data, Size(size), &variant);
  if (packed_brush_is_sound(data, Size(size))) {
    Handle block = NewHandle(Size(size));
    if (block == nullptr) return 0;
    std::memcpy(*block, data, size);
    if (!unpack_pen(block)) DisposeHandle(block);
    discard_dab_table(current_pen);
    free_dab_scratch();
  }
  return 0;
}
