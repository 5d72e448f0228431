// The row decoders: CCITT modified Huffman runs, PackBits and ThunderScan 4-bit codes, over the
// strip's bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "fileformats/tiff/ccitt_codes.h"
#include "fileformats/tiff/tiff_decoders.h"
#include "toolbox/packbits.h"

namespace {

// --- The code trees: one branch a bit.

enum class code_kind : uint8_t { branch, terminating, makeup, end_of_line };

// A node of a code tree. Nodes refer to each other by index into the tree's vector, so the root at
// index 0 is never a child and 0 can mean "no child". A value-initialised node is a branch with
// run 0.
struct code_node {
  int16_t child[2];  // 0: no code goes on this way
  int16_t run;
  code_kind kind;
};

struct code_tree {
  // Starts with the root alone; each code added adds one node for every bit not already in the
  // tree.
  std::vector<code_node> nodes{code_node{}};

  // Walks the code's characters from the root, creating missing children, and marks the node it
  // ends on with the run and kind. Any character other than '1' counts as 0. Indices are int16_t,
  // so the tree must stay under 32768 nodes.
  void add(const char* bits, int16_t run, code_kind kind) {
    int32_t at = 0;
    for (; *bits != '\0'; ++bits) {
      const int bit = *bits == '1';
      if (nodes[size_t(at)].child[bit] == 0) {
        nodes[size_t(at)].child[bit] = int16_t(nodes.size());
        nodes.push_back(code_node{});
      }
      at = nodes[size_t(at)].child[bit];
    }
    nodes[size_t(at)].run = run;
    nodes[size_t(at)].kind = kind;
  }
};

code_tree make_tree(std::span<const ccitt_code> terminating, std::span<const ccitt_code> makeup) {
  code_tree tree;
  for (const ccitt_code& code : terminating) tree.add(code.bits, code.run, code_kind::terminating);
  for (const ccitt_code& code : makeup) tree.add(code.bits, code.run, code_kind::makeup);
  // The shared make-up codes go into both colour trees, after that colour's own codes.
  for (const ccitt_code& code : ccitt_shared_makeup()) tree.add(code.bits, code.run, code_kind::makeup);
  tree.add(ccitt_end_of_line, 0, code_kind::end_of_line);
  return tree;
}

const code_tree& white_tree() {
  // Built once, on the first call, and kept from then on.
  static const code_tree tree = make_tree(ccitt_white_terminating(), ccitt_white_makeup());
  return tree;
}

const code_tree& black_tree() {
  static const code_tree tree = make_tree(ccitt_black_terminating(), ccitt_black_makeup());
  return tree;
}

bool strip_ended(const tiff_strip_bits* bits) { return bits->byte >= bits->end; }

int ccitt_next_bit(tiff_strip_bits* bits) {
  // Bits are taken most significant first. There is no end check here, so callers test strip_ended
  // before each bit.
  const int bit = (*bits->byte >> bits->bit) & 1;
  if (--bits->bit < 0) {
    ++bits->byte;
    bits->bit = 7;
  }
  return bit;
}

// A run of one colour: make-up codes add up until a terminating code ends the run; the
// end-of-line code is passed over, lowering the sum by 1; a pattern that is no code gives 0.
int32_t ccitt_run(tiff_strip_bits* bits, const code_tree& tree) {
  int32_t sum = 0;
  for (;;) {
    // Each code is read afresh from the root; after a make-up or end-of-line leaf the loop goes on
    // to the next code.
    const code_node* node = &tree.nodes[0];
    while (node->kind == code_kind::branch) {
      // A strip that ends inside a code keeps the run summed so far: make-up 64 then a cut-off
      // code gives 64.
      if (strip_ended(bits)) return std::max(sum, 0);
      const int16_t next = node->child[ccitt_next_bit(bits)];
      if (next == 0) return 0;
      node = &tree.nodes[size_t(next)];
    }
    switch (node->kind) {
      // For example, make-up 64 then terminating 3 gives a run of 67.
      case code_kind::terminating: return std::max(sum + node->run, 0);
      case code_kind::makeup: sum += node->run; break;
      default: --sum; break;
    }
  }
}

struct ccitt_row_writer {
  uint8_t* byte;
  int bit;  // 7 = the most significant

  // position counts bits from the current byte's most significant one. Example: bit 5 (two bits
  // used) and count 10 give position 12, so byte moves on by 1 and bit becomes 3.
  void skip_white(int32_t count) {
    const int32_t position = (7 - bit) + count;
    byte += position / 8;
    bit = 7 - position % 8;
  }

  // Sets bits one at a time up to the next byte boundary, then whole 0xFF bytes, then the last
  // bits (fewer than 8) from bit 7 down. Bits are only ORed in, so the row must start cleared.
  void put_black(int32_t count) {
    while (count > 0 && bit != 7) {
      *byte |= uint8_t(1u << bit);
      --count;
      if (--bit < 0) {
        ++byte;
        bit = 7;
      }
    }
    for (; count >= 8; count -= 8) *byte++ = 0xFF;
    for (; count > 0; --count) *byte |= uint8_t(1u << bit--);
  }
};

}  // namespace

void tiff_begin_strip_bits(tiff_strip_bits* bits, const uint8_t* strip, int32_t strip_bytes, int64_t budget) {
  *bits = {strip, strip + std::max(strip_bytes, 0), 7, budget};
}

bool ccitt_decode_row(tiff_strip_bits* bits, uint8_t* row, int32_t row_bytes, int32_t width) {
  // Every row begins on a byte boundary: the rest of a byte left part-read by the row before is
  // dropped.
  if (bits->bit != 7) {
    ++bits->byte;
    bits->bit = 7;
  }
  // Clear bits are white and set bits black, so a row cut short by the end of the strip is white
  // from there on.
  std::memset(row, 0, size_t(row_bytes));
  width = std::min(width, row_bytes * 8);
  ccitt_row_writer writer{row, 7};
  int32_t position = 0;
  while (position < width && !strip_ended(bits)) {
    // Runs alternate white then black, starting with white. Each run is clipped to what is left of
    // the width, and the width is clipped to the row's bits.
    const int32_t white = std::min(ccitt_run(bits, white_tree()), width - position);
    writer.skip_white(white);
    position += white;
    if (position >= width || strip_ended(bits)) break;
    const int32_t black = std::min(ccitt_run(bits, black_tree()), width - position);
    writer.put_black(black);
    position += black;
  }
  // Always true: a bad or short strip only leaves white pixels, and this coding does not use the
  // budget.
  return true;
}

bool tiff_unpack_bits_row(tiff_strip_bits* bits, uint8_t* row, int32_t row_bytes) {
  const uint8_t* start = bits->byte;
  Byte* out = row;
  const bool whole = unpack_bits_bounded(&bits->byte, bits->end, &out, row_bytes);
  // The budget falls by the bytes consumed. The row fails when it was not filled or the budget
  // went below zero.
  bits->budget -= bits->byte - start;
  return whole && bits->budget >= 0;
}

bool thunderscan_decode_row(tiff_strip_bits* bits, uint8_t* row, int32_t width) {
  static constexpr int8_t two_bit_deltas[4] = {0, 1, 0, -1};
  static constexpr int8_t three_bit_deltas[8] = {0, 1, 2, 3, 0, -3, -2, -1};
  constexpr int two_bit_none = 2, three_bit_none = 4;
  // Pixels are 4 bits, two to a byte with the first in the high nibble, so (width + 1) / 2 bytes
  // hold a row.
  std::memset(row, 0, size_t(width + 1) / 2);
  int32_t count = 0;
  int value = 0;
  // value is the last pixel and is kept to 4 bits even past width, so deltas wrap: 15 + 1 gives 0
  // and 0 - 1 gives 15.
  auto put = [&](int v) {
    value = v & 0x0F;
    if (count >= width) return;
    row[count / 2] |= uint8_t(count % 2 == 0 ? value << 4 : value);
    ++count;
  };
  while (count < width) {
    // Each code byte costs 1 from the budget. Running out of strip or budget before the row is
    // full fails the row.
    if (strip_ended(bits) || --bits->budget < 0) return false;
    const uint8_t code = *bits->byte++;
    // The top two bits pick the code. 0 repeats the last pixel by the count in the low six bits, 1
    // holds three 2-bit deltas, 2 holds two 3-bit deltas, and 3 gives a pixel directly in the low
    // nibble.
    switch (code >> 6) {
      case 0:
        for (int n = code & 0x3F; n > 0 && count < width; --n) put(value);
        break;
      case 1:
        // Example: 0x46 gives fields 0, 1 and 2. Field 2 puts no pixel, so from a last pixel of 5
        // the code puts 5 and 6.
        for (int shift = 4; shift >= 0; shift -= 2) {
          const int delta = (code >> shift) & 3;
          if (delta != two_bit_none) put(value + two_bit_deltas[delta]);
        }
        break;
      case 2:
        // The fields are bits 5 to 3 and bits 2 to 0; a field of 4 puts no pixel.
        for (int shift = 3; shift >= 0; shift -= 3) {
          const int delta = (code >> shift) & 7;
          if (delta != three_bit_none) put(value + three_bit_deltas[delta]);
        }
        break;
      default:
        put(code & 0x0F);
        break;
    }
  }
  return true;
}
