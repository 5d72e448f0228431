// Row records, prediction, Huffman trees and chunk lists of the native file.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "fileformats/native_format.h"
#include "tests/fileformats/native_fixture.h"
#include "toolbox/resources/big_endian.h"

namespace {

class NativeFormatTest : public NativeFileTest {
 protected:
  void SetUp() override {
    NativeFileTest::SetUp();
    ASSERT_TRUE(load_default_tree(&tree_));
    build_huffman_codes(tree_, &codes_);
  }
  huffman_tree tree_{};
  huffman_codes codes_{};
};

TEST_F(NativeFormatTest, TheDefaultTreeCodesEveryByteValue) {
  for (int symbol = 0; symbol < 256; ++symbol) EXPECT_GT(codes_.length[symbol], 0) << symbol;
  EXPECT_LE(codes_.length[0], codes_.length[128]);
}

// Rows of every shape, predicted, coded, decoded and summed back: the same bytes, in a record
// no longer than the longest the reader accepts.
TEST_F(NativeFormatTest, RowsSurviveCodingByEveryMethod) {
  struct case_row {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<case_row> cases = {{"one byte", {42}}, {"flat", std::vector<uint8_t>(400, 9)}};
  std::vector<uint8_t> ramp(401), noise(400), smooth(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i);
  uint32_t seed = 7;
  for (auto& b : noise) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  for (size_t i = 0; i < smooth.size(); ++i) smooth[i] = uint8_t(i / 3 + (i % 5 == 0));
  cases.push_back({"ramp", ramp});
  cases.push_back({"noise", noise});
  cases.push_back({"smooth", smooth});
  std::set<int> methods;
  for (const case_row& c : cases) {
    const int32_t n = int32_t(c.bytes.size());
    const auto size = static_cast<size_t>(n);
    std::vector<uint8_t> prev_in(size), prev_out(size), predicted(size), record(size + 8), row(size);
    for (int pass = 0; pass < 2; ++pass) {
      predict_row(c.bytes.data(), prev_in.data(), pass == 0, predicted.data(), n);
      const int32_t length = encode_row_record(predicted.data(), n, &codes_, record.data());
      EXPECT_EQ(length % 2, 0) << c.what;
      EXPECT_GE(length, 6) << c.what;
      EXPECT_LE(length, std::max(longest_row_record(n), 6)) << c.what;
      EXPECT_EQ(read_be16(record.data() + 2), length);
      methods.insert(record[0]);
      ASSERT_TRUE(decode_row_record(record.data(), length, &tree_, row.data(), n)) << c.what;
      unpredict_row(row.data(), prev_out.data(), pass == 0, n);
      EXPECT_EQ(row, c.bytes) << c.what << " pass " << pass;
    }
  }
  EXPECT_EQ(methods.size(), 3u);
}

TEST_F(NativeFormatTest, RunLengthPayloadsAreDecodedOnlyWhenTheyFit) {
  uint8_t row[8];
  // repeat 3 x 5, copy 2 bytes, then a stray byte that is not a pair: stops cleanly.
  const uint8_t good[] = {2, 1, 0, 12, 1, 2, 5, 0, 1, 7, 8, 99};
  ASSERT_TRUE(decode_row_record(good, sizeof good, nullptr, row, 6));
  EXPECT_EQ(std::vector<uint8_t>(row, row + 6), (std::vector<uint8_t>{1, 5, 5, 5, 7, 8}));
  const struct {
    const char* what;
    std::vector<uint8_t> record;
  } bad[] = {
      {"run past the row", {2, 1, 0, 6, 1, 9, 5}},
      {"copy past the record", {2, 1, 0, 6, 0, 4, 1}},
      {"unknown operation", {2, 1, 0, 6, 3, 0}},
      {"too few bytes", {2, 1, 0, 6, 1, 1, 4}},
      {"unknown method", {7, 1, 0, 6, 0, 0}},
      {"stored too short", {1, 1, 0, 6, 2, 3}},
  };
  for (const auto& c : bad) EXPECT_FALSE(decode_row_record(c.record.data(), int32_t(c.record.size()), nullptr, row, 6)) << c.what;
}

std::vector<uint8_t> file_tree(const std::vector<std::pair<uint16_t, uint16_t>>& nodes) {
  std::vector<uint8_t> bytes;
  for (auto [left, right] : nodes) {
    append_be16(bytes, left);
    append_be16(bytes, right);
  }
  return bytes;
}

TEST_F(NativeFormatTest, TreesStoredInTheFileAreCheckedAndCannotLoop) {
  // Root with leaves 'a' (bit 0) and an inner node with leaves 'b' and 'c'.
  const std::vector<uint8_t> good = file_tree({{4, 8}, {0xFFFF, 'a'}, {12, 16}, {0xFFFF, 'b'}, {0xFFFF, 'c'}});
  huffman_tree tree{};
  ASSERT_TRUE(decode_file_tree(good.data(), 5, &tree));
  const uint8_t record[] = {0, 'a', 0, 6, 0b0'10'11'0'10, 0};  // a b c a b
  uint8_t row[6];
  ASSERT_TRUE(decode_row_record(record, sizeof record, &tree, row, 6));
  EXPECT_EQ(std::string(row, row + 6), "aabcab");

  EXPECT_FALSE(decode_file_tree(good.data(), 512, &tree));
  EXPECT_FALSE(decode_file_tree(file_tree({{4, 40}, {0xFFFF, 'a'}}).data(), 2, &tree)) << "child outside";
  EXPECT_FALSE(decode_file_tree(file_tree({{4, 8}, {0xFFFF, 300}, {0xFFFF, 1}}).data(), 3, &tree)) << "symbol";
  EXPECT_FALSE(decode_file_tree(file_tree({{4, 6}, {0xFFFF, 1}}).data(), 2, &tree)) << "odd offset";
  // A node that leads back to itself: decoding gives up instead of walking forever.
  ASSERT_TRUE(decode_file_tree(file_tree({{4, 8}, {4, 4}, {0xFFFF, 1}}).data(), 3, &tree));
  const uint8_t looping[] = {0, 0, 0, 6, 0, 0};
  EXPECT_FALSE(decode_row_record(looping, sizeof looping, &tree, row, 2));
}

TEST_F(NativeFormatTest, ChunksArePaddedToEvenLengthsAndFoundByType) {
  ASSERT_TRUE(io_buffer_alloc(-4096));
  const image_name_info info = spec("chunks");
  put_file("chunks", {});
  short ref = 0;
  HParamBlockRec pb{};
  unsigned char name[] = {6, 'c', 'h', 'u', 'n', 'k', 's'};
  pb.ioParam.ioNamePtr = name;
  pb.ioParam.ioPermssn = fsRdWrPerm;
  ASSERT_EQ(PBHOpen(&pb, false), noErr);
  ref = pb.ioParam.ioRefNum;
  file_stream stream{};
  stream.pb.ioParam.ioRefNum = ref;
  open_write_stream(&stream, 0, 1);
  native_header header{};
  const uint8_t odd = 1;
  stream_write(&stream, &odd, 1);  // the list must start on an even offset
  const uint8_t data[3] = {1, 2, 3};
  write_chunk(&stream, 0, &header, four_cc("ABCD"), nullptr, data, 3);
  unsigned char named[] = {4, 'N', 'a', 'm', 'e'};
  const uint32_t colour = 0x11223344;
  write_chunk(&stream, 0, &header, four_cc("PCOL"), named, &colour, 4);
  end_chunks(&stream, header);
  stream_flush_pending(&stream);
  const std::vector<uint8_t> bytes = file_bytes("chunks");
  EXPECT_EQ(header.chunk_list_offset, 2u);
  EXPECT_EQ(read_be32(bytes.data() + 2), 18u + 4u);  // the entry counts the pad byte
  EXPECT_EQ(read_be16(bytes.data() + 2 + 10), 18u);   // no name: data right after the entry
  EXPECT_EQ(bytes[2 + 18 + 3], 0);
  const size_t second = 2 + 22;
  EXPECT_EQ(read_be16(bytes.data() + second + 16), 6u);  // name field: 5 bytes rounded up
  EXPECT_EQ(read_be32(bytes.data() + second + 18 + 6), 0x11223344u);
  EXPECT_EQ(read_be32(bytes.data() + bytes.size() - 4), 0u);

  open_read_stream(&stream, 0, 1, 0);
  Handle found = read_chunk(&stream, 0, header, four_cc("PCOL"), uint32_t(bytes.size()));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*reinterpret_cast<uint32_t*>(*found), colour);
  DisposeHandle(found);
  // A chunk missing from a whole list is absent; a list cut before its end mark (inside an
  // entry or inside the mark itself) is damaged.
  chunk_result result = chunk_found;
  EXPECT_EQ(read_chunk(&stream, 0, header, four_cc("NOTE"), uint32_t(bytes.size()), &result), nullptr);
  EXPECT_EQ(result, chunk_absent);
  for (uint32_t cut : {30u, uint32_t(bytes.size() - 2)}) {
    EXPECT_EQ(read_chunk(&stream, 0, header, four_cc("NOTE"), cut, &result), nullptr);
    EXPECT_EQ(result, chunk_damaged) << cut;
  }
  ParamBlockRec close{};
  close.ioParam.ioRefNum = ref;
  PBClose(&close, false);
  io_buffer_free();
  (void)info;
}

}  // namespace
