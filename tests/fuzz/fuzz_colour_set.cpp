// Colour-set files: the bytes read as a ".PCS" file and taken as the colour set.
#include <cstdint>

#include "materials/colour_sets/colour_set.h"
#include "materials/colour_sets/colour_set_file.h"
#include "materials/colour_sets/colour_set_text.h"
#include "shell/messages.h"
#include "shell/text_file.h"
#include "shell/tokenizer.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/memory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  init_parsing();
  alerts_quiet = true;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run run;
  fuzz_put_file("set.pcs", data, size);
  if (read_named_text_file("set.pcs", 0) == text_loaded && take_loaded_colour_set()) {
    // Every record's name lies inside the block.
    const Size block = GetHandleSize(color_set.swatches);
    for (int16_t i = 0; i < color_set.count; ++i)
      if (swatch_at(i)->name_at >= uint32_t(block)) __builtin_trap();
    colour_set_text();
  }
  free_text_file();
  replace_colour_set_block(nullptr, 0);
  return 0;
}
