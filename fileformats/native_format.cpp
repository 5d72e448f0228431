// Headers, row records, prediction, Huffman trees and chunk lists of the native image file.
#include "fileformats/native_format.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "fileformats/resource_byte_order.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

// Every field is written big-endian at a fixed offset in the native_header_bytes buffer. Gaps are
// left zero by the memset, and decode_native_header reads the same offsets back.
void encode_native_header(const native_header& h, uint8_t out[native_header_bytes]) {
  std::memset(out, 0, native_header_bytes);
  store_be32(out, h.tag);
  store_be16(out + 4, uint16_t(h.height));
  store_be16(out + 6, uint16_t(h.width));
  store_be16(out + 8, h.flags);
  store_be16(out + 10, h.pixel_kind);
  store_be16(out + 12, h.levels);
  for (int c = 0; c < 4; ++c) store_be32(out + 14 + 4 * c, h.channel_offsets[c]);
  store_be16(out + 30, h.word30);
  store_be16(out + 32, h.word32);
  store_be16(out + 34, uint16_t(h.node_count));
  store_be16(out + 36, uint16_t(h.top));
  store_be16(out + 38, uint16_t(h.left));
  store_be32(out + 40, h.reserved);
  for (int i = 0; i < 4; ++i) store_be16(out + 44 + 2 * i, uint16_t(h.wet_rect[i]));
  store_be32(out + 52, h.chunk_list_offset);
  store_be32(out + 56, h.next_header_offset);
  store_be32(out + 60, h.feather);
}

void decode_native_header(const uint8_t in[native_header_bytes], native_header* h) {
  h->tag = read_be32(in);
  h->height = int16_t(read_be16(in + 4));
  h->width = int16_t(read_be16(in + 6));
  h->flags = read_be16(in + 8);
  h->pixel_kind = read_be16(in + 10);
  h->levels = read_be16(in + 12);
  for (int c = 0; c < 4; ++c) h->channel_offsets[c] = read_be32(in + 14 + 4 * c);
  h->word30 = read_be16(in + 30);
  h->word32 = read_be16(in + 32);
  h->node_count = int16_t(read_be16(in + 34));
  h->top = int16_t(read_be16(in + 36));
  h->left = int16_t(read_be16(in + 38));
  h->reserved = read_be32(in + 40);
  for (int i = 0; i < 4; ++i) h->wet_rect[i] = int16_t(read_be16(in + 44 + 2 * i));
  h->chunk_list_offset = read_be32(in + 52);
  h->next_header_offset = read_be32(in + 56);
  h->feather = read_be32(in + 60);
}

// Pixel kinds 0 to 4 take one byte per pixel, and kinds 5 and 7 take four. A width of 100 at kind
// 5 gives 400. An unknown kind, or a width that is not positive, gives 0.
int32_t native_row_bytes(uint16_t pixel_kind, int16_t width) {
  if (width <= 0) return 0;
  switch (pixel_kind) {
    case 0: case 1: case 2: case 3: case 4: return width;
    case 5: case 7: return 4 * int32_t(width);
    default: return 0;
  }
}

// Adding 4 and rounding down to even gives, for example, 104 for a row of 100 or 101 bytes. The
// result is capped at 32,767.
int32_t longest_row_record(int32_t row_bytes) { return std::min<int32_t>((row_bytes + 4) & ~1, 32'767); }

// --- Huffman trees.

namespace {

bool valid_child(uint16_t child, int16_t node_count) {
  // A leaf child must name a byte value. An inner child must be a node after the root and inside
  // the tree, so a check like this never lets a child point back to node 0.
  return (child & huffman_leaf) ? (child & 0x7FFF) < 256 : child > 0 && child < node_count;
}

// Fills the tree's table of 8-bit steps from the root.
void prepare_root_steps(huffman_tree* tree) {
  // For every possible next byte, this walks from the root for up to 8 bits and stores the node
  // reached and the bits used. For example, if the root's 0 side is a leaf, then every value from
  // 0x00 to 0x7F maps to that leaf with 1 bit.
  for (int value = 0; value < 256; ++value) {
    uint16_t node = 0;
    uint8_t bits = 0;
    while (bits < 8) {
      node = tree->children[node][(value >> (7 - bits)) & 1];
      ++bits;
      if (node & huffman_leaf) break;
    }
    tree->root_step[value] = node;
    tree->root_step_bits[value] = bits;
  }
}

}  // namespace

bool decode_file_tree(const uint8_t* nodes, int16_t node_count, huffman_tree* tree) {
  // In the file, each node is 4 bytes. A leaf holds 0xFFFF and then its symbol. An inner node
  // holds two byte offsets, one per side, and each must be a multiple of 4 that lands inside the
  // node table.
  if (node_count < 1 || node_count >= huffman_tree_capacity) return false;
  if (read_be16(nodes) == 0xFFFF) return false;  // a root leaf codes nothing
  tree->node_count = node_count;
  for (int16_t i = 0; i < node_count; ++i) {
    if (read_be16(nodes + 4 * i) == 0xFFFF) {
      // A leaf: reached only through its parent, which holds its symbol.
      tree->children[i][0] = tree->children[i][1] = uint16_t(huffman_leaf);
      continue;
    }
    for (int side = 0; side < 2; ++side) {
      const uint16_t offset = read_be16(nodes + 4 * i + 2 * side);
      if (offset % 4 != 0 || offset / 4 >= node_count) return false;
      const uint8_t* child = nodes + offset;
      if (read_be16(child) == 0xFFFF) {
        const uint16_t symbol = read_be16(child + 2);
        if (symbol > 255) return false;
        tree->children[i][side] = uint16_t(huffman_leaf | symbol);
      } else {
        // An inner child is stored by node index, which is its byte offset divided by 4. An offset
        // of 8 means node 2.
        tree->children[i][side] = uint16_t(offset / 4);
      }
    }
  }
  prepare_root_steps(tree);
  return true;
}

bool load_default_tree(huffman_tree* tree) {
  // The default tree is resource 0 of huffman_tree_type. It is copied as is, 4 bytes (two 16-bit
  // children) per node, and any leftover bytes past a whole node are ignored.
  Handle resource = GetResource(huffman_tree_type, 0);
  if (resource == nullptr) return false;
  const Size size = GetHandleSize(resource);
  const int32_t count = int32_t(size / 4);
  if (count < 1 || count >= huffman_tree_capacity) return false;
  std::memcpy(tree->children, *resource, size_t(count) * 4);
  tree->node_count = int16_t(count);
  for (int16_t i = 0; i < count; ++i) {
    // Unlike decode_file_tree, the raw resource is trusted only after every child passes
    // valid_child.
    if (!valid_child(tree->children[i][0], tree->node_count) || !valid_child(tree->children[i][1], tree->node_count)) {
      return false;
    }
  }
  prepare_root_steps(tree);
  return true;
}

void build_huffman_codes(const huffman_tree& tree, huffman_codes* codes) {
  std::memset(codes, 0, sizeof *codes);
  struct pending {
    uint16_t node;
    uint32_t bits;
    uint8_t length;
  };
  // This is a depth-first walk that builds codes with the first bit highest. For root children
  // [leaf A, node 1], with node 1 being [leaf B, leaf C], the codes are A = 0 (1 bit), B = 10 and
  // C = 11 (2 bits each). A symbol never reached keeps length 0.
  std::vector<pending> stack{{0, 0, 0}};
  while (!stack.empty()) {
    const pending at = stack.back();
    stack.pop_back();
    if (at.length >= 32) continue;  // longer codes are not used (a tree with a cycle ends here)
    for (uint32_t side = 0; side < 2; ++side) {
      const uint16_t child = tree.children[at.node][side];
      const uint32_t bits = (at.bits << 1) | side;
      const uint8_t length = uint8_t(at.length + 1);
      if (child & huffman_leaf) {
        const uint8_t symbol = uint8_t(child);
        // Only the first code found for a symbol is kept.
        if (codes->length[symbol] == 0) {
          codes->bits[symbol] = bits;
          codes->length[symbol] = length;
        }
      } else if (child < tree.node_count) {
        stack.push_back({child, bits, length});
      }
    }
  }
}

// --- Row records.

namespace {

bool decode_huffman(const uint8_t* payload, int32_t payload_bytes, const huffman_tree& tree, uint8_t* out,
                    int32_t count) {
  int64_t bit = 0;
  const int64_t bit_limit = int64_t(payload_bytes) * 8;
  // Bytes past the payload read as 0, so the two-byte window can always be formed. Whether those
  // bits were really needed is checked against bit_limit.
  auto byte_at = [&](int64_t index) -> uint32_t { return index < payload_bytes ? payload[index] : 0; };
  for (int32_t i = 0; i < count; ++i) {
    // Eight bits at once from the root; bits past the payload read as 0 and are checked below.
    const int64_t at = bit >> 3;
    // The 16 bits of two bytes are shifted so that bit position bit lands at the top of the low
    // byte. At bit 3, the window is bits 3 to 10 of the payload.
    const uint32_t window = ((byte_at(at) << 8 | byte_at(at + 1)) >> (8 - (bit & 7))) & 0xFF;
    uint16_t node = tree.root_step[window];
    bit += tree.root_step_bits[window];
    // Consuming even one bit past the payload makes the record invalid.
    if (bit > bit_limit) return false;
    // Longer codes go on a bit at a time; a walk longer than the tree has nodes is a cycle.
    for (int16_t steps = 0; !(node & huffman_leaf); ++steps) {
      if (node >= tree.node_count || bit >= bit_limit || steps > tree.node_count) return false;
      node = tree.children[node][(payload[bit >> 3] >> (7 - (bit & 7))) & 1];
      ++bit;
    }
    out[i] = uint8_t(node);
  }
  return true;
}

bool decode_run_length(const uint8_t* payload, int32_t payload_bytes, uint8_t* out, int32_t count) {
  int32_t in = 0;
  int32_t done = 0;
  while (payload_bytes - in >= 2 && done < count) {
    const uint8_t operation = payload[in];
    // Each operation is a pair of bytes: the operation, then the run length minus 1. Operation 0
    // copies that many literal bytes that follow. Operation 1 repeats one following byte. For
    // example, 01 04 7F gives five 0x7F.
    const int32_t run = payload[in + 1] + 1;
    in += 2;
    if (run > count - done) return false;
    if (operation == 0) {
      if (run > payload_bytes - in) return false;
      std::memcpy(out + done, payload + in, size_t(run));
      in += run;
    } else if (operation == 1) {
      if (in >= payload_bytes) return false;
      std::memset(out + done, payload[in], size_t(run));
      in += 1;
    } else {
      return false;
    }
    done += run;
  }
  // The loop stops once the row is full, so padding after the last operation is ignored. A row
  // that is left short fails.
  return done == count;
}

int32_t encode_run_length(const uint8_t* in, int32_t count, uint8_t* out, int32_t limit) {
  int32_t n = 0;
  int32_t i = 0;
  while (i < count) {
    int32_t run = 1;
    while (i + run < count && run < 256 && in[i + run] == in[i]) ++run;
    if (run >= 3) {
      if (n + 3 > limit) return -1;
      out[n++] = 1;
      out[n++] = uint8_t(run - 1);
      out[n++] = in[i];
      i += run;
      continue;
    }
    int32_t literal = 0;
    while (i + literal < count && literal < 256) {
      const int32_t j = i + literal;
      // A literal stretch ends where three equal bytes begin, so that run can be coded as a
      // repeat. For example, AAAAB becomes 01 03 41 and then 00 00 42.
      if (j + 2 < count && in[j] == in[j + 1] && in[j] == in[j + 2]) break;
      ++literal;
    }
    // When the output would pass limit, -1 is returned, and the caller then uses another method.
    if (n + 2 + literal > limit) return -1;
    out[n++] = 0;
    out[n++] = uint8_t(literal - 1);
    std::memcpy(out + n, in + i, size_t(literal));
    n += literal;
    i += literal;
  }
  return n;
}

int64_t huffman_bits(const uint8_t* in, int32_t count, const huffman_codes& codes) {
  int64_t bits = 0;
  for (int32_t i = 0; i < count; ++i) {
    // A byte with no code makes Huffman coding impossible for this row.
    if (codes.length[in[i]] == 0) return -1;
    bits += codes.length[in[i]];
  }
  return bits;
}

void encode_huffman(const uint8_t* in, int32_t count, const huffman_codes& codes, uint8_t* out) {
  uint64_t accumulator = 0;
  int bits = 0;
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Codes are at most 32 bits and at most 7 bits are left over between steps, so the 64-bit
    // accumulator never loses bits that haven't been written.
    accumulator = (accumulator << codes.length[in[i]]) | codes.bits[in[i]];
    bits += codes.length[in[i]];
    while (bits >= 8) {
      bits -= 8;
      out[n++] = uint8_t(accumulator >> bits);
    }
  }
  // The last partial byte is padded with zero bits on its low side.
  if (bits > 0) out[n++] = uint8_t(accumulator << (8 - bits));
}

}  // namespace

bool decode_row_record(const uint8_t* record, int32_t record_length, const huffman_tree* tree, uint8_t* row,
                       int32_t row_bytes) {
  if (record_length < row_record_head || row_bytes < 1) return false;
  // The row's first byte is stored raw in byte 1 of the record. Only the remaining row_bytes - 1
  // bytes are coded in the payload.
  row[0] = record[1];
  const uint8_t* payload = record + row_record_head;
  const int32_t payload_bytes = record_length - row_record_head;
  const int32_t count = row_bytes - 1;
  switch (record[0]) {
    case row_huffman: return tree != nullptr && decode_huffman(payload, payload_bytes, *tree, row + 1, count);
    case row_stored:
      if (payload_bytes < count) return false;
      std::memcpy(row + 1, payload, size_t(count));
      return true;
    case row_run_length: return decode_run_length(payload, payload_bytes, row + 1, count);
    default: return false;
  }
}

int32_t encode_row_record(const uint8_t* row, int32_t row_bytes, const huffman_codes* codes, uint8_t* out) {
  const int32_t count = row_bytes - 1;
  uint8_t* payload = out + row_record_head;
  int32_t payload_bytes = count;
  uint8_t method = row_stored;
  const int64_t bits = codes != nullptr ? huffman_bits(row + 1, count, *codes) : -1;
  const int32_t huffman_bytes = bits < 0 ? INT32_MAX : int32_t((bits + 7) / 8);
  // The run-length output limit is one less than the smaller of the stored size and the Huffman
  // size, so run-length coding wins only when it is strictly smaller than both. With a row of 1
  // byte, the count is 0 and run-length coding gives an empty payload.
  const int32_t rle_bytes = encode_run_length(row + 1, count, payload, std::min(count, huffman_bytes) - 1);
  if (rle_bytes >= 0) {
    method = row_run_length;
    payload_bytes = rle_bytes;
  } else if (huffman_bytes < count) {
    method = row_huffman;
    payload_bytes = huffman_bytes;
    encode_huffman(row + 1, count, *codes, payload);
  } else {
    std::memcpy(payload, row + 1, size_t(count));
  }
  int32_t length = row_record_head + payload_bytes;
  // Records are at least 6 bytes and even: pad bytes follow the payload.
  while (length < 6 || (length & 1)) out[length++] = 0;
  out[0] = method;
  out[1] = row[0];
  // Bytes 2 and 3 hold the full record length, including the head and the padding.
  store_be16(out + 2, uint16_t(length));
  return length;
}

void unpredict_row(uint8_t* row, uint8_t* previous, bool first_row, int32_t row_bytes) {
  if (!first_row) {
    // This undoes the vertical step. The previous row's horizontal differences are added back, and
    // the result is saved as the new previous row before the horizontal step is undone.
    for (int32_t i = 0; i < row_bytes; ++i) row[i] = uint8_t(row[i] + previous[i]);
  }
  std::memcpy(previous, row, size_t(row_bytes));
  // This prefix sum undoes the horizontal step. For example, [11, 2, 4] becomes [11, 13, 17].
  for (int32_t i = 1; i < row_bytes; ++i) row[i] = uint8_t(row[i] + row[i - 1]);
}

void predict_row(const uint8_t* row, uint8_t* previous, bool first_row, uint8_t* out, int32_t row_bytes) {
  // Working from right to left keeps row[i - 1] unchanged even when out is the same buffer as row.
  // For example, [10, 12, 15] becomes [10, 2, 3].
  for (int32_t i = row_bytes - 1; i > 0; --i) out[i] = uint8_t(row[i] - row[i - 1]);
  if (row_bytes > 0) out[0] = row[0];
  for (int32_t i = 0; i < row_bytes; ++i) {
    const uint8_t difference = out[i];
    // previous keeps the horizontal differences, not the pixels. So [11, 13, 17] after [10, 12,
    // 15] gives [11, 2, 4] - [10, 2, 3] = [1, 0, 1].
    if (!first_row) out[i] = uint8_t(difference - previous[i]);
    previous[i] = difference;
  }
}

// --- Chunk lists.

void write_chunk(file_stream* stream, uint32_t base, native_header* header, OSType type, ConstStr255Param name,
                 const void* data, int32_t length) {
  // A name is stored as a Pascal string rounded up to an even length. A 4-character name takes 6
  // bytes, and an absent or empty name takes none.
  const int32_t name_field = name == nullptr || name[0] == 0 ? 0 : (name[0] + 2) & ~1;
  const int32_t padded = (length + 1) & ~1;
  // The first chunk written fixes the list's offset relative to base, and a zero byte is written
  // first if needed to keep that offset even. Chunks must then follow one another until end_chunks
  // is called.
  if (header->chunk_list_offset == 0) {
    uint32_t offset = stream_write_position(stream) - base;
    if (offset & 1) {
      const uint8_t zero = 0;
      stream_write(stream, &zero, 1);
      ++offset;
    }
    header->chunk_list_offset = offset;
  }
  uint8_t entry[chunk_entry_head];
  // The entry holds its total length, the type, a zero word, the data's offset within the entry,
  // the data's length, and the name field's length.
  store_be32(entry, uint32_t(chunk_entry_head + name_field + padded));
  store_be32(entry + 4, type);
  store_be16(entry + 8, 0);
  store_be16(entry + 10, uint16_t(chunk_entry_head + name_field));
  store_be32(entry + 12, uint32_t(length));
  store_be16(entry + 16, uint16_t(name_field));
  stream_write(stream, entry, chunk_entry_head);
  if (name_field > 0) {
    uint8_t field[256] = {};
    std::memcpy(field, name, size_t(name[0]) + 1);
    stream_write(stream, field, name_field);
  }
  std::vector<uint8_t> bytes(size_t(padded), 0);
  if (length > 0) std::memcpy(bytes.data(), data, size_t(length));
  // A type that resource_byte_order knows how to convert is flipped to file order in the padded
  // copy, so the caller's data is left as it was.
  if (const int16_t index = swap_type_index(type); index != not_converted) {
    flip_resource(kResourceFlipToFile, index, length, bytes.data());
  }
  stream_write(stream, bytes.data(), padded);
}

void end_chunks(file_stream* stream, const native_header& header) {
  if (header.chunk_list_offset == 0) return;
  const uint8_t zero[4] = {};
  // Four zero bytes form a zero entry length, which read_chunk takes as the end of the list.
  stream_write(stream, zero, 4);
}

Handle read_chunk(file_stream* stream, uint32_t base, const native_header& header, OSType type,
                  uint32_t file_length, chunk_result* result) {
  chunk_result unused;
  chunk_result& outcome = result != nullptr ? *result : unused;
  outcome = chunk_absent;
  if (header.chunk_list_offset == 0) return nullptr;
  constexpr uint32_t end_mark_bytes = 4;
  uint64_t at = uint64_t(base) + header.chunk_list_offset;
  // From here on, any structural failure leaves the result as chunk_damaged. Only a zero entry
  // length sets it back to absent.
  outcome = chunk_damaged;
  while (at + end_mark_bytes <= file_length) {
    uint8_t entry[chunk_entry_head];
    stream_seek(stream, uint32_t(at));
    if (stream_read(stream, entry, end_mark_bytes) != 0) return nullptr;
    const uint32_t entry_length = read_be32(entry);
    if (entry_length == 0) {
      outcome = chunk_absent;
      return nullptr;
    }
    if (at + chunk_entry_head > file_length ||
        stream_read(stream, entry + end_mark_bytes, chunk_entry_head - end_mark_bytes) != 0)
      return nullptr;
    const uint32_t data_offset = read_be16(entry + 10);
    const uint32_t data_length = read_be32(entry + 12);
    // An entry must hold at least its head, end inside the file, and keep its data inside itself.
    // Otherwise the walk stops, because a bad length can't be skipped.
    if (entry_length < chunk_entry_head || at + entry_length > file_length || data_offset < chunk_entry_head ||
        uint64_t(data_offset) + data_length > entry_length) {
      return nullptr;
    }
    // Only entries whose word at offset 8 is 0 match. write_chunk always writes 0 there.
    if (read_be32(entry + 4) == type && read_be16(entry + 8) == 0) {
      Handle data = NewHandle(Size(data_length));
      if (data == nullptr) {
        outcome = chunk_no_memory;
        return nullptr;
      }
      stream_seek(stream, uint32_t(at + data_offset));
      if (data_length > 0 && stream_read(stream, *data, int32_t(data_length)) != 0) {
        DisposeHandle(data);
        return nullptr;
      }
      if (const int16_t index = swap_type_index(type); index != not_converted) {
        // Data is flipped to memory order the same way write_chunk flipped it to file order. The
        // caller owns the handle that is returned.
        flip_resource(kResourceFlipToMemory, index, long(data_length), *data);
      }
      outcome = chunk_found;
      return data;
    }
    at += entry_length;
  }
  // Running past the end of the file without reaching the end mark leaves the result as
  // chunk_damaged.
  return nullptr;
}
