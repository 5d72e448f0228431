// The byte order of the program's resource types.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fileformats/resource_byte_order.h"
#include "toolbox/resources.h"
#include "toolbox/resources/big_endian.h"

namespace {

std::vector<uint8_t> noise_block(size_t size, uint32_t seed) {
  std::vector<uint8_t> block(size);
  for (auto& byte : block) byte = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
  return block;
}

TEST(ResourceByteOrder, TheTableHolds63TypesWithSESPFoundAtItsFirstPlace) {
  int16_t count = 0;
  while (swap_type_table[count] != 0) ++count;
  EXPECT_EQ(count, swap_type_count);
  EXPECT_EQ(swap_type_index(four_cc("SESP")), 45);
  EXPECT_EQ(swap_type_index(four_cc("MDLP")), 62);
  EXPECT_EQ(swap_type_index(four_cc("WRAP")), wrap_index);
  EXPECT_EQ(swap_type_index(four_cc("TEXT")), not_converted);
}

// Every type and WRAP, on blocks of many sizes filled with noise (so counts read from them are
// anything): to file order and back gives the block again, and no word outside it is touched.
TEST(ResourceByteOrder, FlippingTwiceIsTheIdentityForEveryTypeAndEverySize) {
  for (int16_t index = -1; index < swap_type_count; ++index) {
    for (size_t size : {1u, 2u, 7u, 20u, 61u, 340u, 999u, 1000u, 1500u, 4400u}) {
      const std::vector<uint8_t> original = noise_block(size, uint32_t(index * 1000 + size));
      std::vector<uint8_t> block = original;
      flip_resource(kResourceFlipToFile, index, long(size), block.data());
      flip_resource(kResourceFlipToMemory, index, long(size), block.data());
      EXPECT_EQ(block, original) << "type index " << index << ", " << size << " bytes";
    }
  }
}

void flip_to_memory(const char (&type)[5], std::vector<uint8_t>& block) {
  flip_resource(kResourceFlipToMemory, swap_type_index(four_cc(type)), long(block.size()), block.data());
}

TEST(ResourceByteOrder, PixelBlocksOf8BitsHaveOnlyTheirRectangleConverted) {
  // A 2 x 3 rectangle with 6 bytes of pixels: fewer than area x 2.
  std::vector<uint8_t> block = {0, 0, 0, 0, 0, 2, 0, 3, 1, 2, 3, 4, 5, 6};
  flip_to_memory("R5PC", block);
  int16_t rect[4];
  std::memcpy(rect, block.data(), 8);
  EXPECT_EQ(rect[2], 2);
  EXPECT_EQ(rect[3], 3);
  EXPECT_EQ(std::vector<uint8_t>(block.begin() + 8, block.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(ResourceByteOrder, GuidesConvertBothWordsOfEveryEntry) {
  std::vector<uint8_t> block;
  for (uint32_t i = 0; i < 3; ++i) {
    append_be8(block, 1);
    append_be32(block, 0x10000 * (i + 1));
    append_be32(block, i + 7);
    append_be8(block, 0);
  }
  flip_to_memory("GUID", block);
  for (uint32_t i = 0; i < 3; ++i) {
    uint32_t words[2];
    std::memcpy(words, block.data() + 10 * i + 1, 8);
    EXPECT_EQ(words[0], 0x10000 * (i + 1));
    EXPECT_EQ(words[1], i + 7);
  }
}

TEST(ResourceByteOrder, LargeDensityTablesStayAsTheyAre) {
  const std::vector<uint8_t> original = noise_block(1000, 5);
  std::vector<uint8_t> block = original;
  flip_to_memory("DTAB", block);
  EXPECT_EQ(block, original);
  std::vector<uint8_t> small = {0x01, 0x02};
  flip_to_memory("DTAB", small);
  EXPECT_EQ(small, (std::vector<uint8_t>{0x02, 0x01}));
}

// The record count leads both ways, read in memory order: a count that claims more records
// than the block holds converts only those that fit.
TEST(ResourceByteOrder, CountedRecordsAreBoundedByTheBlock) {
  std::vector<uint8_t> block;
  append_be16(block, 1000);  // 1000 records claimed, one present
  append_be32(block, 0xAABBCCDD);
  block.resize(2 + 46, 0);
  flip_to_memory("QJCM", block);
  int16_t count;
  uint32_t first;
  std::memcpy(&count, block.data(), 2);
  std::memcpy(&first, block.data() + 2, 4);
  EXPECT_EQ(count, 1000);
  EXPECT_EQ(first, 0xAABBCCDDu);
}

TEST(ResourceByteOrder, GrainPapersUseThePapersOwnConversion) {
  std::vector<uint8_t> block;
  append_be16(block, 2);
  append_be16(block, 64);
  append_be16(block, 32);
  block.resize(22 + 4, 0x5A);
  flip_to_memory("QJPG", block);
  int16_t width;
  std::memcpy(&width, block.data() + 2, 2);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(block[22], 0x5A);
}

}  // namespace
