// The modified Huffman run-length codes of ITU-T Recommendation T.4: terminating codes for runs
// of 0 to 63, make-up codes for 64 to 1,728 (one table a colour), the extended make-up codes
// for 1,792 to 2,560 that both colours share, and the end-of-line code.
#pragma once

#include <cstdint>
#include <span>

struct ccitt_code {
  int16_t run;
  const char* bits;  // the code, first bit first
};

std::span<const ccitt_code> ccitt_white_terminating();
std::span<const ccitt_code> ccitt_black_terminating();
std::span<const ccitt_code> ccitt_white_makeup();
std::span<const ccitt_code> ccitt_black_makeup();
std::span<const ccitt_code> ccitt_shared_makeup();
constexpr const char* ccitt_end_of_line = "000000000001";
