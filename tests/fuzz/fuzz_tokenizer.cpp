// The tokenizer of the program's text formats: every reader tried at every place of a text.
#include <cstdint>
#include <string>

#include "shell/tokenizer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_start();
  init_parsing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_run run;
  // The readers take a zero-terminated text; a zero inside ends it, as it would in a file.
  const std::string text(reinterpret_cast<const char*>(data), size);
  char word[kWordLength + 1], token[kTokenLength + 1];
  int16_t small;
  int32_t large;
  double number;
  uint8_t byte;
  Fixed fixed;
  const char* at = text.c_str();
  while (*at != 0) {
    const char* start = at;
    skip_separators(&at);
    switch ((at - text.c_str()) % 8) {
      case 0: read_word(&at, word, true); break;
      case 1: read_int(&at, &small); break;
      case 2: read_number(&at, &number); break;
      case 3: read_quoted(&at, token); break;
      case 4: read_long(&at, &large); break;
      case 5: read_hex_byte(&at, &byte); break;
      case 6: read_fixed(&at, &fixed); break;
      default: read_token(&at, token); break;
    }
    if (at == start) ++at;
  }
  const int32_t n = int32_t(text.size());
  parse_number(text.data(), n, &number);
  span_index_of(text.data(), n, '"');
  span_count_of(text.data(), n, ' ');
  return 0;
}
