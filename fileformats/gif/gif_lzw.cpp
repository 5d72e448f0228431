// GIF's LZW decoding into pixel values, with the table's strings packed in a pool.
#include "fileformats/gif/gif_lzw.h"

#include <algorithm>
#include <cstring>

namespace {

// GIF codes never grow past 12 bits, which is also why the table has 4096 entries.
constexpr int32_t largest_code_width = 12;

// The result is rounded up to whole bytes. For example, 5 pixels at 3 bits are 15 bits, giving (15
// + 7) / 8 = 2 bytes.
int32_t packed_bytes(int32_t pixels, int32_t bits) { return (pixels * bits + 7) / 8; }

void set_code_width(gif_lzw_state* s, int32_t width) {
  s->code_width = width;
  // The mask keeps the low width bits. Width 9 gives 0x1FF.
  s->code_mask = (1u << width) - 1;
}

// The next code from the accumulator, topped up from the input; false when the input ran out
// first (the bits taken stay in the accumulator for the next call).
bool take_code(gif_lzw_state* s, const uint8_t** in, int32_t* count, int32_t* code) {
  // Bytes enter above the bits already held, least significant bit first, as GIF stores codes.
  // Fewer than 12 bits are held before a byte is added, so at most 19 bits are ever held, which
  // fits in 32.
  while (s->accumulated_bits < s->code_width) {
    if (*count <= 0) return false;
    s->accumulator |= uint32_t(*(*in)++) << s->accumulated_bits;
    s->accumulated_bits += 8;
    --*count;
  }
  *code = int32_t(s->accumulator & s->code_mask);
  // The used code is shifted out, so any leftover bits begin the next code.
  s->accumulator >>= s->code_width;
  s->accumulated_bits -= s->code_width;
  return true;
}

// Enters the previous string followed by pixel as the next code. A previous string whose packed
// bytes end at the pool's pointer on a byte boundary is extended in place by one byte.
gif_lzw_result add_string(gif_lzw_state* s, uint8_t pixel) {
  const gif_string& previous = s->table[s->previous];
  const int32_t length = previous.length + 1;
  // Every new string is built in work, so its length may not exceed work's size.
  if (length > gif_longest_string) return gif_lzw_result::failed;
  gif_string& entry = s->table[s->next_code];
  const int32_t previous_bytes = packed_bytes(previous.length, s->bits);
  // The previous string can be shared only when it was the last one packed (its bytes end at
  // pool_next) and it fills whole bytes, so the new pixel starts a fresh byte. For example, at 4
  // bits a 2-pixel string is exactly one byte, and the new entry reuses that byte plus one more.
  if (previous.packed + previous_bytes == s->pool_next && previous.length * s->bits % 8 == 0) {
    if (s->pool_free < 1) return gif_lzw_result::pool_full;
    *s->pool_next = uint8_t(pixel << (8 - s->bits));
    entry = {int16_t(length), previous.packed};
    s->pool_next += 1;
    s->pool_free -= 1;
  } else {
    const int32_t bytes = packed_bytes(length, s->bits);
    if (s->pool_free < bytes) return gif_lzw_result::pool_full;
    // Otherwise the whole string is rebuilt in work and packed anew at pool_next, costing
    // packed_bytes(length) pool bytes.
    unpack_pixels(s->work, previous.packed, s->bits, previous.length);
    s->work[previous.length] = pixel;
    pack_pixels(s->pool_next, s->work, s->bits, length);
    entry = {int16_t(length), s->pool_next};
    s->pool_next += bytes;
    s->pool_free -= bytes;
  }
  ++s->next_code;
  // The code width grows when next_code reaches 2^width. For example, the entry that makes
  // next_code 512 switches to 10-bit codes. At 12 bits the width stays put, and the decoder stops
  // adding entries at 4096.
  if (s->next_code == 1 << s->code_width && s->code_width < largest_code_width) set_code_width(s, s->code_width + 1);
  return gif_lzw_result::ok;
}

}  // namespace

// At 8 bits the layout is already one pixel per byte, so a plain copy suffices.
int32_t pack_pixels(uint8_t* destination, const uint8_t* pixels, int32_t bits, int32_t count) {
  if (bits == 8) {
    std::memcpy(destination, pixels, size_t(count));
    return count;
  }
  const int32_t bytes = packed_bytes(count, bits);
  // The bytes must start at zero because pixel bits are only ever ORed in. For example, 2-bit
  // pixels {3, 1} give binary 1101 and then zero bits, which is 0xD0.
  std::fill(destination, destination + bytes, uint8_t(0));
  int32_t at = 0;
  for (int32_t i = 0; i < count; ++i)
    for (int32_t k = bits - 1; k >= 0; --k, ++at)
      if (pixels[i] >> k & 1) destination[at >> 3] |= uint8_t(0x80 >> (at & 7));
  return bytes;
}

void unpack_pixels(uint8_t* destination, const uint8_t* packed, int32_t bits, int32_t count) {
  if (bits == 8) {
    std::memcpy(destination, packed, size_t(count));
    return;
  }
  int32_t at = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t value = 0;
    // Each pixel is rebuilt from bits most significant first, reading bit at & 7 from the top of
    // byte at >> 3.
    for (int32_t k = 0; k < bits; ++k, ++at) value = uint8_t(value << 1 | (packed[at >> 3] >> (7 - (at & 7)) & 1));
    destination[i] = value;
  }
}

void gif_lzw_reset(gif_lzw_state* s, int32_t bits) {
  s->bits = bits;
  const int32_t roots = 1 << bits;
  // Root i is a one-pixel string in its own pool byte i, with the value in the byte's top bits.
  for (int32_t i = 0; i < roots; ++i) {
    s->pool[i] = uint8_t(i << (8 - bits));
    s->table[i] = {1, s->pool + i};
  }
  // Entries 2^bits and 2^bits + 1 stand for Clear and End of Information. They stay empty (length
  // 0), and new strings start after them.
  std::fill(s->table + roots, s->table + gif_table_entries, gif_string{0, nullptr});
  s->pool_next = s->pool + roots;
  s->pool_free = gif_pool_bytes - roots;
  s->next_code = roots + 2;
  set_code_width(s, bits + 1);
  s->previous = -1;
}

gif_lzw_result gif_lzw_decode(gif_lzw_state* s, const uint8_t** input, int32_t* input_count, uint8_t** output,
                              int32_t* output_room, int32_t bits, bool first) {
  // Only the first call resets the table and empties the accumulator. Later calls resume from
  // both, including bits left over from the previous input portion.
  if (first) {
    gif_lzw_reset(s, bits);
    s->accumulator = 0;
    s->accumulated_bits = 0;
  }
  // Clear and End are taken from the state's bits, so after the first call the bits argument is
  // not used.
  const int32_t clear = 1 << s->bits, end = clear + 1;
  uint8_t* out = *output;
  int32_t room = *output_room;
  gif_lzw_result result = gif_lzw_result::ok;
  int32_t code = 0;
  while (result == gif_lzw_result::ok && room >= gif_output_reserve && take_code(s, input, input_count, &code)) {
    if (code == end) {
      result = gif_lzw_result::ended;
    } else if (code == clear) {
      gif_lzw_reset(s, s->bits);
    } else if (s->previous < 0) {
      // The first code, and the first after a Clear, is a pixel value.
      if (code > clear) {
        result = gif_lzw_result::failed;
      } else {
        *out++ = uint8_t(code);
        --room;
        s->previous = code;
      }
    } else {
      int32_t length;
      // A code is known when it is below next_code and its entry holds a string. The empty Clear
      // and End slots fail the length test.
      if (code < s->next_code && s->table[code].length > 0) {
        length = s->table[code].length;
        unpack_pixels(out, s->table[code].packed, s->bits, length);
      } else if (code == s->next_code) {
        const gif_string& previous = s->table[s->previous];
        length = previous.length + 1;
        unpack_pixels(out, previous.packed, s->bits, previous.length);
        out[previous.length] = out[0];
      } else {
        result = gif_lzw_result::failed;
        break;
      }
      // At this point previous still names the prior code, so the new entry is the prior string
      // plus the first pixel just output. Once the table holds 4096 entries, nothing more is added
      // until a Clear.
      if (s->next_code < gif_table_entries) result = add_string(s, out[0]);
      out += length;
      room -= length;
      s->previous = code;
    }
  }
  *output = out;
  *output_room = room;
  return result;
}
