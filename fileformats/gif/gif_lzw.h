// The GIF variant of LZW decoding, resumable: it is fed the image data a portion at a time and
// keeps its state between calls. The strings of its table are kept packed at the image's bits
// per pixel in a pool of 60,000 bytes, and a string that extends the one stored last shares its
// bytes.
#pragma once

#include <cstdint>

constexpr int32_t gif_table_entries = 4096;
constexpr int32_t gif_pool_bytes = 60'000;
constexpr int32_t gif_longest_string = 10'000;  // pixels of the work area a new string is built in
// Output room the decoder keeps free for the longest string the table can hold.
constexpr int32_t gif_output_reserve = gif_table_entries + 1;

struct gif_string {
  int16_t length;  // pixels; 0 for an empty entry
  uint8_t* packed;
};

struct gif_lzw_state {
  gif_string* table;  // gif_table_entries entries
  uint8_t* pool;      // gif_pool_bytes
  uint8_t* pool_next;
  int32_t pool_free;
  int32_t bits;       // of a pixel value: the minimum code size, 1 to 8
  int32_t next_code;
  int32_t code_width;
  uint32_t code_mask;
  uint32_t accumulator;
  int32_t accumulated_bits;
  int32_t previous;   // the previous code's entry; -1 none
  uint8_t work[gif_longest_string];
};

enum class gif_lzw_result { ok, ended, failed, pool_full };

// Packs count pixel values of bits bits most significant first; the bytes written.
int32_t pack_pixels(uint8_t* destination, const uint8_t* pixels, int32_t bits, int32_t count);
// The reverse: count pixels of bits bits from packed, one a byte.
void unpack_pixels(uint8_t* destination, const uint8_t* packed, int32_t bits, int32_t count);

// The table back to the single pixel values 0 to 2^bits - 1, the code width to bits + 1.
void gif_lzw_reset(gif_lzw_state* s, int32_t bits);

// Decodes codes from *input (least significant bit first) into *output, one pixel a byte, while
// the output keeps room for the longest string; the pointers and counts move past what was used.
// ok: more input or room is wanted; ended: End of Information; failed: a code that cannot be;
// pool_full: the string pool ran out. first resets the table to bits bits.
gif_lzw_result gif_lzw_decode(gif_lzw_state* s, const uint8_t** input, int32_t* input_count, uint8_t** output,
                              int32_t* output_room, int32_t bits, bool first);
