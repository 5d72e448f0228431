// The native layered image file ("RIFF", extension RIF): a chain of 64-byte big-endian
// headers, one for the document and one for each layer item, each followed by its rows and
// its chunk list. This file holds what the reader and the writer share: the header, the row
// records and their prediction, the Huffman trees and the chunk list.
#pragma once

#include <cstdint>

#include "fileformats/file_stream.h"
#include "toolbox/types.h"

constexpr OSType native_file_type = four_cc("RIFF");
constexpr int32_t native_header_bytes = 64;

enum native_header_flag : uint16_t {
  native_plain_rows = 0x0001,
  native_per_centimetre = 0x0004,
  native_wet_layer = 0x0008,
  native_no_level_table = 0x0010,
  native_current_item = 0x0200,
  native_has_friskets = 0x0400,
  native_frisket_shown = 0x0800,
  native_frisket_drawn = 0x1000,
  native_floating = 0x2000,
  native_no_rows = 0x4000,
};

enum native_pixel_kind : uint16_t { native_grey = 0, native_rgb_mask = 7 };

// The reference fields of a layer item's "IPAR" chunk: the reference kind (1: the next layer
// item is the source, kept out of the layer list), the use of the source's mask, a carried word,
// the holders count (never taken from a file) and the twelve transform words.
enum ipar_reference_offset : int {
  ipar_reference_kind = 10,
  ipar_use_source_mask = 14,
  ipar_reference_extra = 16,
  ipar_reference_count = 18,
  ipar_reference_transform = 288,
};

// Byte 9 of "IPAR" keeps a floater's mask pair: the mark bit, then the switch (bit 0) and the
// variant (bit 1). Without the mark (files from before it) the mask is ignored, as those readers did.
constexpr int ipar_mask_pair = 9;
constexpr uint8_t ipar_mask_pair_mark = 0x80;

struct native_header {
  uint32_t tag;  // not interpreted; the writer puts the file type here
  int16_t height;
  int16_t width;
  uint16_t flags;
  uint16_t pixel_kind;
  uint16_t levels;
  uint32_t channel_offsets[4];
  uint16_t word30;  // document: resolution's integer part; layer item: opacity
  uint16_t word32;  // document: resolution's fraction
  int16_t node_count;
  int16_t top;
  int16_t left;
  uint32_t reserved;
  int16_t wet_rect[4];  // top, left, bottom, right
  uint32_t chunk_list_offset;
  uint32_t next_header_offset;
  uint32_t feather;  // 16.16
};

void encode_native_header(const native_header& header, uint8_t out[native_header_bytes]);
void decode_native_header(const uint8_t in[native_header_bytes], native_header* header);

// Bytes a channel row of this kind and width takes; 0 for kinds that are not read.
int32_t native_row_bytes(uint16_t pixel_kind, int16_t width);
// The longest row record a row of row_bytes may have: row_bytes + 4 rounded down to even, and
// at most 32,767 (the length is read signed).
int32_t longest_row_record(int32_t row_bytes);

// --- Huffman trees, in the decoded form: node i has two children, each either 0x8000 | symbol
// (a leaf) or the index of another node. Node 0 is the root.

constexpr int16_t huffman_tree_capacity = 512;
constexpr uint16_t huffman_leaf = 0x8000;
constexpr OSType huffman_tree_type = four_cc("FHUF");

struct huffman_tree {
  uint16_t children[huffman_tree_capacity][2];
  int16_t node_count;
  // The walk from the root for each value of the next 8 bits: the leaf reached and the bits it
  // took, or the node reached after all 8.
  uint16_t root_step[256];
  uint8_t root_step_bits[256];
};

// A tree as stored after a header (node_count nodes of two big-endian words, children as byte
// offsets, leaves marked by 0xFFFF). False when a child leads outside the tree or a leaf holds
// no byte value.
bool decode_file_tree(const uint8_t* nodes, int16_t node_count, huffman_tree* tree);
// "FHUF" 0 of the resource chain (already in memory order). False when missing or damaged.
bool load_default_tree(huffman_tree* tree);

// The code of every byte value under a tree (length 0: the value has no code).
struct huffman_codes {
  uint32_t bits[256];
  uint8_t length[256];
};
void build_huffman_codes(const huffman_tree& tree, huffman_codes* codes);

// --- Row records and prediction.

enum row_method : uint8_t { row_huffman = 0, row_stored = 1, row_run_length = 2 };
constexpr int32_t row_record_head = 4;

// Decodes a record (its head included) into row_bytes bytes. False when the record is not
// well formed or would need bytes it does not hold.
bool decode_row_record(const uint8_t* record, int32_t record_length, const huffman_tree* tree, uint8_t* row,
                       int32_t row_bytes);
// Codes a predicted row by the shortest method into out (room for row_bytes + 8 bytes);
// returns the record's length, even.
int32_t encode_row_record(const uint8_t* row, int32_t row_bytes, const huffman_codes* codes, uint8_t* out);

// Reading: the vertical step against previous (skipped for a channel's first row, and then
// previous takes the row), then the running sum across the row.
void unpredict_row(uint8_t* row, uint8_t* previous, bool first_row, int32_t row_bytes);
// Writing, the inverse: differences across the row into out, then against the previous row's
// differences, which previous then takes.
void predict_row(const uint8_t* row, uint8_t* previous, bool first_row, uint8_t* out, int32_t row_bytes);

// --- Chunk lists.

constexpr int32_t chunk_entry_head = 18;

// Appends one chunk to the list of the header at base; the first chunk of a header sets its
// chunk_list_offset (on an even offset). The data is written in the type's file byte order.
void write_chunk(file_stream* stream, uint32_t base, native_header* header, OSType type, ConstStr255Param name,
                 const void* data, int32_t length);
// Ends the header's chunk list when it has one.
void end_chunks(file_stream* stream, const native_header& header);
enum chunk_result : int16_t { chunk_found, chunk_absent, chunk_damaged, chunk_no_memory };

// The data of the header's first chunk of this type (id 0), in memory order; none when absent,
// when the list is damaged (it runs past the file's end before its end mark, or an entry does
// not add up), or when memory is short; result (when given) says which. file_length bounds
// every entry.
Handle read_chunk(file_stream* stream, uint32_t base, const native_header& header, OSType type,
                  uint32_t file_length, chunk_result* result = nullptr);
