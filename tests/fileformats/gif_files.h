// GIF files laid out byte by byte for the reader's tests and the fuzz seeds, with an LZW encoder
// that can leave out the End of Information code and keep coding with a full table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct gif_lzw_options {
  bool end_code = true;         // End of Information after the last pixel
  bool clear_when_full = true;  // a Clear when the table is full; else coding goes on with it full
};

inline std::vector<uint8_t> gif_lzw_encode(const std::vector<uint8_t>& pixels, int bits, gif_lzw_options options = {}) {
  std::vector<uint8_t> out;
  uint32_t accumulator = 0;
  int held = 0;
  const int clear = 1 << bits, end = clear + 1;
  int width = bits + 1, next = clear + 2;
  std::map<std::pair<int, uint8_t>, int> table;
  auto emit = [&](int code) {
    accumulator |= uint32_t(code) << held;
    for (held += width; held >= 8; held -= 8, accumulator >>= 8) out.push_back(uint8_t(accumulator));
  };
  emit(clear);
  int prefix = -1;
  for (uint8_t p : pixels) {
    if (prefix < 0) {
      prefix = p;
      continue;
    }
    if (const auto found = table.find({prefix, p}); found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      table[{prefix, p}] = next++;
      if (next > (1 << width) && width < 12) ++width;
    } else if (options.clear_when_full) {
      emit(clear);
      table.clear();
      width = bits + 1;
      next = clear + 2;
    }
    prefix = p;
  }
  if (prefix >= 0) emit(prefix);
  if (options.end_code) emit(end);
  if (held > 0) out.push_back(uint8_t(accumulator));
  return out;
}

struct gif_fields {
  std::string signature = "GIF89a";
  uint16_t width = 4;
  uint16_t height = 3;
  int table_size = 1;  // the packed field n: 2^(n + 1) entries
  std::vector<uint8_t> colours;  // red, green, blue triples; zeros beyond
  bool local_table = false;      // the table after the image descriptor instead
  bool interlaced = false;
  int transparent = -1;          // the transparent index of a graphic control extension
  int code_size = 2;
  std::vector<uint8_t> pixels;   // in the file's row order
  gif_lzw_options lzw;
  std::vector<uint8_t> data;     // the coded data as it stands, in place of the pixels' coding
  bool second_image = false;     // a second image (all index 0) after the first
  bool trailer = true;
};

inline void gif_put16(std::vector<uint8_t>& out, uint32_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }

// The data cut into sub-blocks of at most 255 bytes, and the terminator.
inline void gif_put_sub_blocks(std::vector<uint8_t>& out, const std::vector<uint8_t>& data) {
  for (size_t at = 0; at < data.size(); at += 255) {
    const size_t n = std::min<size_t>(255, data.size() - at);
    out.push_back(uint8_t(n));
    out.insert(out.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
  }
  out.push_back(0);
}

inline std::vector<uint8_t> gif_bytes(const gif_fields& f) {
  std::vector<uint8_t> out(f.signature.begin(), f.signature.end());
  gif_put16(out, f.width);
  gif_put16(out, f.height);
  const uint8_t table_flags = uint8_t(0x80 | f.table_size);
  out.insert(out.end(), {f.local_table ? uint8_t(0) : table_flags, 0, 0});
  std::vector<uint8_t> table = f.colours;
  table.resize(size_t(3) << (f.table_size + 1));
  if (!f.local_table) out.insert(out.end(), table.begin(), table.end());
  // An application extension to pass over.
  out.insert(out.end(), {0x21, 0xFF, 3, 'a', 'b', 'c', 2, 1, 2, 0});
  if (f.transparent >= 0) out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(f.transparent), 0});
  auto put_image = [&](const std::vector<uint8_t>& data, bool local) {
    out.push_back(0x2C);
    gif_put16(out, 0);
    gif_put16(out, 0);
    gif_put16(out, f.width);
    gif_put16(out, f.height);
    out.push_back(uint8_t((local ? table_flags : 0) | (f.interlaced ? 0x40 : 0)));
    if (local) out.insert(out.end(), table.begin(), table.end());
    out.push_back(uint8_t(f.code_size));
    gif_put_sub_blocks(out, data);
  };
  put_image(f.data.empty() ? gif_lzw_encode(f.pixels, f.code_size, f.lzw) : f.data, f.local_table);
  if (f.second_image)
    put_image(gif_lzw_encode(std::vector<uint8_t>(size_t(f.width) * f.height, 0), f.code_size), false);
  if (f.trailer) out.push_back(0x3B);
  return out;
}
